#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

namespace halvex::platform {

// Drags a top-level window by presses on its background: a left press that no control took
// (controls accept their presses; one that lets a press pass on, like an image that may move its
// window, hands it to the background) moves the window with the mouse until release. The window
// moves itself rather than asking the window manager, so override-redirect windows move too.
class BackgroundDrag : public QObject {
  Q_OBJECT

 public:
  explicit BackgroundDrag(QWidget* window);
  bool isDragging() const { return dragging_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
  bool dragging_ = false;
  QPoint grabOffset_;  // from the window's top-left to the pointer, in global coordinates
};

}  // namespace halvex::platform
