#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace halvex::platform {

class SocketSource;

// One raw XInput 2 event: what kind (XCB_INPUT_RAW_*) and its detail (the button, for buttons).
struct RawInputEvent {
  std::uint16_t type = 0;
  std::uint32_t detail = 0;
};

// Raw pointer events from anywhere on the display, over whichever window and whoever holds the
// pointer (XInput 2.1 and later deliver them during another client's grab too), read over a
// connection of this reader's own. Main thread only: each batch of events that arrived together
// is handed over on the main thread, in every run-loop mode.
class RawInputReader {
 public:
  using Batch = std::function<void(const std::vector<RawInputEvent>&)>;

  // Selects the raw events of `mask` (XCB_INPUT_XI_EVENT_MASK_RAW_*) on the root. Nullptr without
  // an X server or without XInput 2; the reason goes to the system log, after `purpose`.
  static std::unique_ptr<RawInputReader> open(const char* purpose, std::uint32_t mask, Batch batch);
  ~RawInputReader();
  RawInputReader(const RawInputReader&) = delete;
  RawInputReader& operator=(const RawInputReader&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return root_; }

 private:
  RawInputReader(xcb_connection_t* connection, xcb_window_t root, std::uint8_t opcode, Batch batch);
  void drain();

  xcb_connection_t* connection_;
  xcb_window_t root_;
  std::uint8_t opcode_;
  Batch batch_;
  std::unique_ptr<SocketSource> source_;
};

}  // namespace halvex::platform
