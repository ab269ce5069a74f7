#include "annotation/snapshot_file.h"

#include <fmt/format.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cmath>

namespace halvex::annotation {
namespace {

// Enough for any number of saves a person makes in one second.
constexpr int kMaxCounter = 1000;

}  // namespace

std::string snapshotDateText(std::int64_t secondsSince1970, const QTimeZone& zone) {
  const QDateTime when = QDateTime::fromSecsSinceEpoch(secondsSince1970, zone);
  const QDate date = when.date();
  const QTime time = when.time();
  // fmt writes ASCII digits; the locale's own digits or its week-based year never reach the name.
  return fmt::format("{:04d}{:02d}{:02d}-{:02d}{:02d}{:05d}", date.year(), date.month(), date.day(),
                     time.hour(), time.minute(), time.second());
}

QString snapshotFileName(const std::string& dateText, int scale, int counter) {
  const std::string name = counter <= 1 ? fmt::format("HX{}@{}x.png", dateText, scale)
                                        : fmt::format("HX{}-{}@{}x.png", dateText, counter, scale);
  return QString::fromStdString(name);
}

int snapshotScale(double coverScreenFactor, double primaryScreenFactor) {
  double factor = coverScreenFactor;
  if (!std::isfinite(factor) || factor <= 0) factor = primaryScreenFactor;
  if (!std::isfinite(factor) || factor < 1) factor = 1;
  return factor > 1000 ? 1000 : static_cast<int>(factor);
}

QString downloadFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
}

SnapshotWrite writeSnapshotPng(const QImage& image, const QString& folder,
                               const std::string& dateText, int scale) {
  SnapshotWrite result;
  if (image.isNull()) {
    result.error = QStringLiteral("no picture");
    return result;
  }
  if (folder.isEmpty()) {
    result.error = QStringLiteral("no download folder is known");
    return result;
  }
  // A desktop without xdg-user-dirs may not have made it yet: made as a file manager would.
  if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
    result.path = folder;
    result.error = QStringLiteral("the download folder could not be made");
    return result;
  }
  const QDir dir(folder);
  for (int counter = 1; counter <= kMaxCounter; ++counter) {
    const QString path = dir.filePath(snapshotFileName(dateText, scale, counter));
    if (QFileInfo::exists(path)) continue;
    result.path = path;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
      result.error = QStringLiteral("the picture could not be encoded as PNG");
      return result;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
      result.error = file.errorString();
      return result;
    }
    if (file.write(png) != png.size()) {
      result.error = file.errorString();
      file.cancelWriting();
      return result;
    }
    if (!file.commit()) {
      result.error = file.errorString();
      return result;
    }
    result.ok = true;
    return result;
  }
  result.error = QStringLiteral("too many snapshots of the same second");
  return result;
}

}  // namespace halvex::annotation
