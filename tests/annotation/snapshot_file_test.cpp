#include "annotation/snapshot_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace halvex::annotation;

TEST(SnapshotFileTest, DateTextIsTheCalendarDateWithFiveDigitSeconds) {
  const QTimeZone utc = QTimeZone::utc();
  struct Row {
    std::int64_t seconds;
    const char* text;
  } rows[] = {
      {0, "19700101-000000000"},
      // 03:04:05: hour 03, minute 04, second 00005.
      {1797465845 - 1797465845 % 86400 + 3 * 3600 + 4 * 60 + 5, "20261217-030400005"},
      // New Year's Eve whose ISO week belongs to the next year: still the calendar year.
      {1767225599, "20251231-235900059"},
      // 1 January in the last ISO week of the year before.
      {1609459200, "20210101-000000000"},
  };
  for (const Row& row : rows) EXPECT_EQ(snapshotDateText(row.seconds, utc), row.text);
  // Another zone moves the date with it.
  EXPECT_EQ(snapshotDateText(0, QTimeZone(3600)), "19700101-010000000");
}

TEST(SnapshotFileTest, FileNamesAndScale) {
  EXPECT_EQ(snapshotFileName("20261217-030400005", 2), "HX20261217-030400005@2x.png");
  EXPECT_EQ(snapshotFileName("20261217-030400005", 1, 2), "HX20261217-030400005-2@1x.png");
  EXPECT_EQ(snapshotScale(2, 1), 2);
  EXPECT_EQ(snapshotScale(0, 2), 2);  // on no screen: the primary screen's
  EXPECT_EQ(snapshotScale(0, 0), 1);
  EXPECT_EQ(snapshotScale(1.5, 1), 1);
  EXPECT_EQ(snapshotScale(std::nan(""), 0.5), 1);
}

TEST(SnapshotFileTest, WritesWithoutReplacingAndReportsFailures) {
  QTemporaryDir dir;
  QImage image(10, 6, QImage::Format_ARGB32);
  image.fill(Qt::red);
  const SnapshotWrite first = writeSnapshotPng(image, dir.path(), "20261217-030400005", 1);
  const SnapshotWrite second = writeSnapshotPng(image, dir.path(), "20261217-030400005", 1);
  const SnapshotWrite third = writeSnapshotPng(image, dir.path(), "20261217-030400005", 1);
  ASSERT_TRUE(first.ok && second.ok && third.ok);
  EXPECT_TRUE(first.path.endsWith("/HX20261217-030400005@1x.png"));
  EXPECT_TRUE(second.path.endsWith("/HX20261217-030400005-2@1x.png"));
  EXPECT_TRUE(third.path.endsWith("/HX20261217-030400005-3@1x.png"));
  EXPECT_EQ(QImage(first.path).size(), QSize(10, 6));
  EXPECT_EQ(QImage(first.path).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3) << "no temp left";

  // A missing download folder is made, with its parents.
  const SnapshotWrite made = writeSnapshotPng(image, dir.filePath("home/Downloads"), "x", 1);
  EXPECT_TRUE(made.ok) << made.error.toStdString();
  EXPECT_TRUE(QFileInfo(made.path).isFile());
  EXPECT_FALSE(writeSnapshotPng(image, QString(), "x", 1).ok);
  EXPECT_FALSE(writeSnapshotPng(QImage(), dir.path(), "x", 1).ok);
  QFile file(dir.filePath("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(writeSnapshotPng(image, dir.filePath("plain"), "x", 1).ok) << "not a folder";
  EXPECT_FALSE(writeSnapshotPng(image, dir.filePath("plain/below"), "x", 1).ok) << "cannot be made";
}
