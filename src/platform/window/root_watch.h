#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

namespace halvex::platform {

// Watches the display for what the window layer must react to: a change of stacking among the
// root's children (a window manager raised a frame, a window was mapped), a compositing
// manager starting or stopping, and the user switching to another desktop. Uses a connection of its
// own, so the event masks Qt keeps on the root window are left alone. Main thread only; without an
// X server it never signals.
class RootWatch : public QObject {
  Q_OBJECT

 public:
  static RootWatch& instance();
  ~RootWatch() override;

 signals:
  void stackingChanged();
  void compositorChanged();
  // A child of the root was reparented (a window manager put it in a frame of its own).
  void reparented(std::uint32_t window);
  // The root's _NET_CURRENT_DESKTOP changed.
  void currentDesktopChanged();

 private:
  RootWatch();
  void drain();

  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace halvex::platform
