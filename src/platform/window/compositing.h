#pragma once

#include <QObject>

namespace halvex::platform {

// Whether a compositing manager runs on the display (ICCCM/EWMH: it owns the selection
// _NET_WM_CM_S<screen number>). Without one, transparent pixels of a window show black: a
// transparent window must then shape its visible region to what it draws (XShape, see
// PlatformWindow::setVisibleShape). Main thread only; without an X server never active.
class Compositing : public QObject {
  Q_OBJECT

 public:
  static Compositing& instance();

  bool isActive() const;

 signals:
  // A compositing manager started or stopped (XFixes selection notification).
  void activeChanged(bool active);

 private:
  Compositing();
  void refresh();
  bool active_ = false;
};

}  // namespace halvex::platform
