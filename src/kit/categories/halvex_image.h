#pragma once

#include <QPixmap>
#include <QString>

// Images of our bundle and the greyed look of a disabled control.
struct Halvex {
  // The bundle's image `name` at the primary screen's pixel ratio; null when there is none.
  static QPixmap imageNamed(const QString& name);
  // A darker, flatter copy of `image` of the same logical size (brightness -0.4, contrast 0.5 of
  // each colour component). A null image gives a null image.
  static QPixmap unableImage(const QPixmap& image);
};
