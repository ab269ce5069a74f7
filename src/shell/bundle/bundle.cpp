#include "shell/bundle/bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace halvex::bundle {

QString resourceRootFor(const QString& executableDir) {
  if (executableDir.isEmpty()) return QString();
  const QDir exeDir(executableDir);
  for (const char* relative : {"../share/halvex-subapp", "../../share/halvex-subapp"}) {
    const QString candidate = exeDir.absoluteFilePath(QString::fromLatin1(relative));
    if (QFileInfo(candidate).isDir()) return QDir(candidate).canonicalPath();
  }
  return QString();
}

QString resourceRoot() {
  static const QString root = resourceRootFor(QCoreApplication::applicationDirPath());
  return root;
}

namespace {

QPixmap renderSvg(const QString& path, qreal ratio) {
  QSvgRenderer renderer(path);
  if (!renderer.isValid()) return {};
  const QSize logical = renderer.defaultSize();
  if (logical.isEmpty()) return {};
  const QSize device(static_cast<int>(std::ceil(logical.width() * ratio)),
                     static_cast<int>(std::ceil(logical.height() * ratio)));
  QPixmap pixmap(device);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  renderer.render(&painter);
  painter.end();
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

QPixmap loadPng(const QString& base, qreal ratio) {
  if (ratio > 1.0) {
    QPixmap hi(base + QStringLiteral("@2x.png"));
    if (!hi.isNull()) {
      hi.setDevicePixelRatio(2.0);
      return hi;
    }
  }
  QPixmap plain(base + QStringLiteral(".png"));
  return plain;
}

}  // namespace

QPixmap imageNamed(const QString& name, qreal devicePixelRatio) {
  // Names come from our own code, but keep them inside images/ all the same.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
    return {};
  const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
  static QHash<QString, QPixmap> cache;  // main thread only
  const QString key = name + QLatin1Char('@') + QString::number(ratio);
  if (auto it = cache.constFind(key); it != cache.constEnd()) return *it;

  const QString root = resourceRoot();
  if (root.isEmpty()) return {};
  const QString base = root + QStringLiteral("/images/") + name;
  QPixmap pixmap;
  if (QFileInfo::exists(base + QStringLiteral(".svg")))
    pixmap = renderSvg(base + QStringLiteral(".svg"), ratio);
  else
    pixmap = loadPng(base, ratio);
  if (!pixmap.isNull()) cache.insert(key, pixmap);
  return pixmap;
}

}  // namespace halvex::bundle
