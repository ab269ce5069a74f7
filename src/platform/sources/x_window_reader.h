#pragma once

#include <xcb/xcb.h>

#include <QRect>
#include <optional>
#include <vector>

#include "platform/sources/share_sources.h"
#include "platform/sources/window_properties.h"

namespace halvex::platform::x11 {

// Reads the top-level windows and the displays on a connection the caller owns and uses from one
// thread at a time. Every request on a window that vanished reads as "window gone".
class XWindowReader {
 public:
  explicit XWindowReader(xcb_connection_t* connection);

  std::vector<DisplaySource> displays();
  std::vector<WindowSource> windows(ProcessId ownPid);
  std::optional<QRect> windowFrame(xcb_window_t window);
  // Interns the atoms the reads use, so that the first list does not wait for them.
  void prepare() { internAtoms(); }

  xcb_window_t root() const { return root_; }

 private:
  struct Atoms;
  bool internAtoms();
  // EWMH _NET_CLIENT_LIST_STACKING (bottom to top); nullopt when no window manager keeps it.
  std::optional<std::vector<xcb_window_t>> clientStacking();
  std::vector<xcb_window_t> viewableRootChildren();

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::vector<xcb_atom_t> atoms_;
  std::vector<KnownWindowType> windowTypes_;  // the EWMH types, interned with atoms_
};

}  // namespace halvex::platform::x11
