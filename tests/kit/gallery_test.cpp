// Runs the gallery program and checks it leaves one picture per shot, none of them blank.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <set>

#include "support/separate_processes.h"

namespace {

QString run(const QStringList& args, int& exitCode) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  process.setProcessEnvironment(env);
  process.start(halvex::test::galleryProgram(), args);
  if (!process.waitForFinished(60000)) {
    exitCode = -1;
    return {};
  }
  exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  return QString::fromUtf8(process.readAllStandardOutput());
}

bool blank(const QImage& image) {
  std::set<QRgb> colours;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) colours.insert(image.pixel(x, y));
  return colours.size() < 3;
}

}  // namespace

TEST(GalleryTest, EveryShotIsWrittenAndShowsSomething) {
  ASSERT_TRUE(QFileInfo::exists(halvex::test::galleryProgram())) << "build halvex-gallery first";
  int code = 0;
  const QStringList names = run({QStringLiteral("--list")}, code).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(code, 0);
  ASSERT_FALSE(names.isEmpty());
  for (const char* expected :
       {"HXBRButton-hover", "HXContentButton-pressed", "HXToolbarButton-disabled",
        "TCTabButton-selected", "HXHoverButton-notitle", "HXHighLightButton-normal",
        "HXClickableImageView-hover", "HXSliderCell-normal"})
    EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;

  QTemporaryDir out;
  run({QStringLiteral("--out"), out.path()}, code);
  ASSERT_EQ(code, 0);
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    const QImage image(QDir(out.path()).filePath(name + ".png"));
    ASSERT_FALSE(image.isNull());
    // States that draw nothing by design: a stopped spinner hides, the load-failure view waits
    // hidden, a flipped view is a bare container.
    static const QStringList emptyByDesign = {QStringLiteral("HXActivityIndicator-stopped"),
                                              QStringLiteral("HXWebLoadFailView-idle"),
                                              QStringLiteral("HXFlippedView")};
    if (!emptyByDesign.contains(name)) {
      EXPECT_FALSE(blank(image));
    }
  }
}
