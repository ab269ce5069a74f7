#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry/screens.h"
#include "platform/process/process_service.h"
#include "platform/window/platform_window.h"

namespace halvex::platform {

// What the share-source picker may offer, read from the window system. Every frame here is in
// root (Qt global) coordinates: origin at the top-left of the virtual desktop, y down.

// One display: a RandR monitor (or the whole root without RandR monitors).
struct DisplaySource {
  DisplayId id = 0;  // spaced display id (see displayIdForOutput), never 0
  QRect frame;
  bool primary = false;
};

// One top-level application window, as another client left it: every text is already repaired
// (valid UTF-8, no control characters, capped).
struct WindowSource {
  WindowNumber number = 0;   // the client window's X id
  ProcessId pid = 0;         // 0 when unknown
  std::string ownerName;     // the owner's executable file name, else its WM_CLASS class
  std::string title;         // empty when the window has none
  std::string type;          // EWMH window type without the prefix ("NORMAL", "DOCK", ...)
  QRect frame;               // with the window manager's decorations (_NET_FRAME_EXTENTS)
  bool opacityZero = false;  // _NET_WM_WINDOW_OPACITY 0: nothing to see
  bool minimised = false;    // iconic or _NET_WM_STATE_HIDDEN: no picture
};

// A window's picture and icon, either may be null.
struct WindowPicture {
  QImage picture;
  QImage icon;
};

// Enumeration and pictures. The list calls are made on one thread at a time (the picker's
// list-building worker or the main thread); the picture calls from any thread, concurrently.
class ShareSourceProvider {
 public:
  virtual ~ShareSourceProvider() = default;
  // The displays in the window system's order (the primary is marked, not moved).
  virtual std::vector<DisplaySource> displays() = 0;
  // The windows from front to back. A window that vanishes while being read is left out.
  virtual std::vector<WindowSource> windows() = 0;
  // A window's current frame; nullopt when it is gone.
  virtual std::optional<QRect> windowFrame(WindowNumber number) = 0;
  // A display's picture scaled to fit `maxSize`; null when it cannot be read.
  virtual QImage displayPicture(const QRect& frame, QSize maxSize) = 0;
  // A window's own contents (also where covered, while redirected), scaled to fit `maxSize`, and
  // its icon at about `iconSize`; a null picture for an unmapped or vanished window.
  virtual WindowPicture windowPicture(WindowNumber number, QSize maxSize, int iconSize) = 0;
  // The windows of the last listing (and those listed while held) keep their own contents off
  // screen while held (XComposite); our own windows are left alone. Each hold must be released.
  // Main thread only. Neither waits for the redirection; the first hold waits for the server
  // to have handled what our windows drew, which must not queue behind it.
  virtual void holdRedirection() = 0;
  virtual void releaseRedirection() = 0;
  // Opens ahead of the first use what the first lists and pictures would otherwise wait for
  // (connections, atoms). Any thread but the main one: it waits for the server.
  virtual void prepare() {}
};

// The X implementation on a private connection; a provider that offers nothing when no X server
// answers (the offscreen platform).
std::shared_ptr<ShareSourceProvider> makeShareSourceProvider();

}  // namespace halvex::platform
