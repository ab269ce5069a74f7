#pragma once

#include <QPixmap>
#include <QString>

// Our application bundle: a resource folder with images and string tables. Installed it is
// <prefix>/share/halvex-subapp beside <prefix>/bin; the build tree links build/share/halvex-subapp
// to the source tree's resources/ so tests and tools find the same files.
namespace halvex::bundle {

// The resource folder, found relative to the running executable; empty when there is none.
QString resourceRoot();
// The same for an executable in `executableDir`: <dir>/../share/halvex-subapp when installed,
// <dir>/../../share/halvex-subapp for tools and tests one level deeper in the build tree.
QString resourceRootFor(const QString& executableDir);

// The image `name` from images/: `<name>.svg` rendered at its own size times `devicePixelRatio`,
// else `<name>@2x.png` (for ratios above 1) or `<name>.png`. A null pixmap when there is none.
// Main thread only (results are cached).
QPixmap imageNamed(const QString& name, qreal devicePixelRatio = 1.0);

}  // namespace halvex::bundle
