#pragma once

#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

namespace halvex::platform {

// Watches the display for what the window layer must react to: a change of stacking among the
// root's children (a window manager raised a frame, a window was mapped), a compositing
// manager starting or stopping, the user switching to another desktop, and a window manager
// starting or going. Uses a connection of its own, so the event masks Qt keeps on the root window
// are left alone. Main thread only (the watch's state included); without an X server it never
// signals.
class RootWatch : public QObject {
  Q_OBJECT

 public:
  static RootWatch& instance();
  ~RootWatch() override;

  // Whether a window manager runs (the EWMH check of x11::hasWindowManager), without asking the
  // server: the answer is read again only when the root's _NET_SUPPORTING_WM_CHECK, the named
  // window's own, or that window's existence change. What the server has sent is taken in
  // first, so a manager that took the display before this call is seen. Asks the server when
  // the watch has no connection of its own.
  bool windowManagerRuns();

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
  // Takes in every event the server has sent, keeps the window manager's answer current, and
  // notes the signals they call for; emitPending() sends those.
  void takeEvents();
  void emitPending();
  void readWindowManager();

  struct Connection;
  std::unique_ptr<Connection> connection_;
  // Signals noted by takeEvents() and not yet sent.
  struct Pending {
    bool stacking = false;
    bool compositor = false;
    bool desktop = false;
    std::vector<std::uint32_t> reparented;
  };
  Pending pending_;
  bool emitQueued_ = false;
};

}  // namespace halvex::platform
