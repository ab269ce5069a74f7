#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

// Where other applications' data lives, by the XDG Base Directory rules.
namespace halvex::bundle {

// The main client's bundle: a folder named after its identifier in one of the data folders.
inline constexpr char kMainClientBundleIdentifier[] = "com.brisko.TaviClient";

// $XDG_DATA_HOME (default ~/.local/share), then each entry of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share), best first. Unset, empty or relative values take their defaults;
// relative entries of the list are ignored, as the XDG rules ask.
QStringList dataDirectories(const std::optional<std::string>& xdgDataHome,
                            const std::optional<std::string>& xdgDataDirs,
                            const std::optional<std::string>& home);

// The first `<dir>/<identifier>` that holds a `strings/` folder, or empty: such a folder is a
// bundle whose texts we may read.
QString findBundleWithStrings(const QStringList& dataDirs, const QString& identifier);

}  // namespace halvex::bundle
