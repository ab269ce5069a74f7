// halvex-gallery: renders every registered control shot to <name>.png in the folder given with
// --out, on Qt's offscreen platform unless another one is asked for. --list prints the names.
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <cstring>
#include <string>

#include "gallery_registry.h"

namespace {

int usage() {
  std::fprintf(stderr, "usage: halvex-gallery --out DIR | --list\n");
  return 2;
}

// The shot as it looks on screen: laid out at its size hint when it was given no size.
QImage renderShot(QWidget& widget) {
  widget.ensurePolished();
  if (widget.size().isEmpty() || !widget.testAttribute(Qt::WA_Resized))
    widget.resize(widget.sizeHint().expandedTo(QSize(1, 1)));
  QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QString outDir;
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
      outDir = QString::fromLocal8Bit(argv[++i]);
    else if (std::strcmp(argv[i], "--list") == 0)
      list = true;
    else
      return usage();
  }
  if (outDir.isEmpty() && !list) return usage();

  QApplication app(argc, argv);
  const auto& shots = halvex::gallery::registeredShots();
  if (list) {
    for (const auto& shot : shots) std::printf("%s\n", shot.name.c_str());
    return 0;
  }
  if (!QDir().mkpath(outDir)) {
    std::fprintf(stderr, "halvex-gallery: cannot make %s\n", qPrintable(outDir));
    return 1;
  }
  int failures = 0;
  for (const auto& shot : shots) {
    const std::unique_ptr<QWidget> widget = shot.build ? shot.build() : nullptr;
    const QString file = QDir(outDir).filePath(QString::fromStdString(shot.name) + ".png");
    if (!widget || !renderShot(*widget).save(file)) {
      std::fprintf(stderr, "halvex-gallery: %s not written\n", qPrintable(file));
      ++failures;
    }
  }
  std::printf("halvex-gallery: %zu pictures in %s\n",
              shots.size() - static_cast<std::size_t>(failures), qPrintable(outDir));
  return failures == 0 ? 0 : 1;
}
