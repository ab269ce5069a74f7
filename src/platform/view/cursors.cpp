#include "platform/view/cursors.h"

#include <QCursor>
#include <QWidget>

namespace halvex::platform {

namespace {
Qt::CursorShape toQt(CursorShape shape) {
  switch (shape) {
    case CursorShape::Arrow:
      return Qt::ArrowCursor;
    case CursorShape::PointingHand:
      return Qt::PointingHandCursor;
    case CursorShape::IBeam:
      return Qt::IBeamCursor;
    case CursorShape::Crosshair:
      return Qt::CrossCursor;
    case CursorShape::OpenHand:
      return Qt::OpenHandCursor;
    case CursorShape::ClosedHand:
      return Qt::ClosedHandCursor;
    case CursorShape::ResizeLeftRight:
      return Qt::SizeHorCursor;
    case CursorShape::ResizeUpDown:
      return Qt::SizeVerCursor;
  }
  return Qt::ArrowCursor;
}
}  // namespace

void setViewCursor(QWidget* view, CursorShape shape) {
  if (view) view->setCursor(toQt(shape));
}

void setViewCursor(QWidget* view, const QPixmap& image, QPoint hotSpot) {
  if (!view) return;
  if (image.isNull()) {
    view->unsetCursor();
    return;
  }
  // QCursor takes the hot spot in device pixels of the image.
  const qreal ratio = image.devicePixelRatio();
  view->setCursor(
      QCursor(image, static_cast<int>(hotSpot.x() * ratio), static_cast<int>(hotSpot.y() * ratio)));
}

void resetViewCursor(QWidget* view) {
  if (view) view->unsetCursor();
}

}  // namespace halvex::platform
