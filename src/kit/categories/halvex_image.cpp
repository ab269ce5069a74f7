#include "kit/categories/halvex_image.h"

#include <QGuiApplication>
#include <QImage>
#include <algorithm>

#include "shell/bundle/bundle.h"

QPixmap Halvex::imageNamed(const QString& name) {
  const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
  return halvex::bundle::imageNamed(name, ratio);
}

QPixmap Halvex::unableImage(const QPixmap& image) {
  // An image without pixels (a missing bitmap) has nothing to grey: answer none, not a crash.
  if (image.isNull()) return {};
  QImage pixels = image.toImage().convertToFormat(QImage::Format_ARGB32);
  constexpr double kBrightness = -0.4;
  constexpr double kContrast = 0.5;
  const auto adjust = [](int component) {
    const double c = component / 255.0;
    const double out = (c + kBrightness - 0.5) * kContrast + 0.5;
    return std::clamp(static_cast<int>(out * 255.0 + 0.5), 0, 255);
  };
  for (int y = 0; y < pixels.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(pixels.scanLine(y));
    for (int x = 0; x < pixels.width(); ++x) {
      const QRgb p = row[x];
      row[x] = qRgba(adjust(qRed(p)), adjust(qGreen(p)), adjust(qBlue(p)), qAlpha(p));
    }
  }
  QPixmap result = QPixmap::fromImage(pixels);
  result.setDevicePixelRatio(image.devicePixelRatio());
  return result;
}
