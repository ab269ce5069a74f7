#include "shell/bundle/data_dirs.h"

#include <QDir>
#include <QFileInfo>

namespace halvex::bundle {

namespace {

QString absoluteOrEmpty(const QString& path) {
  if (path.isEmpty() || !QDir::isAbsolutePath(path)) return QString();
  return QDir::cleanPath(path);
}

}  // namespace

QStringList dataDirectories(const std::optional<std::string>& xdgDataHome,
                            const std::optional<std::string>& xdgDataDirs,
                            const std::optional<std::string>& home) {
  QStringList dirs;
  const auto add = [&dirs](const QString& path) {
    const QString clean = absoluteOrEmpty(path);
    if (!clean.isEmpty() && !dirs.contains(clean)) dirs.push_back(clean);
  };

  const QString dataHome =
      absoluteOrEmpty(xdgDataHome ? QString::fromStdString(*xdgDataHome) : QString());
  if (!dataHome.isEmpty())
    add(dataHome);
  else if (home && !home->empty())
    add(QString::fromStdString(*home) + QStringLiteral("/.local/share"));

  const QString dirList = xdgDataDirs && !xdgDataDirs->empty()
                              ? QString::fromStdString(*xdgDataDirs)
                              : QStringLiteral("/usr/local/share:/usr/share");
  for (const QString& entry : dirList.split(QLatin1Char(':'), Qt::SkipEmptyParts)) add(entry);
  return dirs;
}

QString findBundleWithStrings(const QStringList& dataDirs, const QString& identifier) {
  if (identifier.isEmpty() || identifier.contains(QLatin1Char('/'))) return QString();
  for (const QString& dir : dataDirs) {
    const QString bundle = dir + QLatin1Char('/') + identifier;
    if (QFileInfo(bundle + QStringLiteral("/strings")).isDir()) return bundle;
  }
  return QString();
}

}  // namespace halvex::bundle
