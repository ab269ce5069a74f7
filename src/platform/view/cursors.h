#pragma once

#include <QPixmap>
#include <QPoint>

class QWidget;

namespace halvex::platform {

// The pointer shapes the program shows over its views.
enum class CursorShape {
  Arrow,
  PointingHand,
  IBeam,
  Crosshair,
  OpenHand,
  ClosedHand,
  ResizeLeftRight,
  ResizeUpDown,
};

// The shape shown while the pointer is over `view` (and its children that set none).
void setViewCursor(QWidget* view, CursorShape shape);
// A cursor drawn by us, with its hot spot in the image's logical pixels.
void setViewCursor(QWidget* view, const QPixmap& image, QPoint hotSpot);
void resetViewCursor(QWidget* view);

}  // namespace halvex::platform
