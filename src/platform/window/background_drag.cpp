#include "platform/window/background_drag.h"

#include <QMouseEvent>
#include <QWidget>

namespace halvex::platform {

BackgroundDrag::BackgroundDrag(QWidget* window) : QObject(window), window_(window) {
  // A press a child ignores propagates to its parents, and a parent's event filters see it:
  // filtering the top-level widget sees every press that reached the background.
  window_->installEventFilter(this);
}

bool BackgroundDrag::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return false;
      dragging_ = true;
      grabOffset_ = mouse->globalPosition().toPoint() - window_->pos();
      return true;
    }
    case QEvent::MouseMove: {
      if (!dragging_) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      window_->move(mouse->globalPosition().toPoint() - grabOffset_);
      return true;
    }
    case QEvent::MouseButtonRelease: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!dragging_ || mouse->button() != Qt::LeftButton) return false;
      dragging_ = false;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace halvex::platform
