// libFuzzer entry: other clients' X properties beyond titles and icons, as the share-source reader
// takes them: WM_CLASS (the program's name when its executable is unknown), _NET_FRAME_EXTENTS and
// _GTK_FRAME_EXTENTS on the window's rectangle, the window type, WM_STATE and
// _NET_WM_WINDOW_OPACITY. The bytes are: the rectangle (x, y as 16-bit signed, width, height as
// 16-bit unsigned, as X reports them), a length byte, that many bytes of WM_CLASS, then 32-bit
// items for the other properties in turn.
//
// Checks beyond the sanitizers: the class name is valid UTF-8 within 128 bytes and holds no NUL;
// the frame reaches no more than 4096 beyond the window's rectangle on any side.
#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sources/window_properties.h"
#include "platform/sources/x_property_values.h"
#include "shell/message/utf8.h"

namespace x11 = halvex::platform::x11;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::memcpy(&x, data, 2);
  std::memcpy(&y, data + 2, 2);
  std::memcpy(&width, data + 4, 2);
  std::memcpy(&height, data + 6, 2);
  std::size_t classBytes = data[8];
  data += 9;
  size -= 9;
  classBytes = std::min(classBytes, size);
  const std::string_view wmClass(reinterpret_cast<const char*>(data), classBytes);
  const std::string_view rest(reinterpret_cast<const char*>(data) + classBytes, size - classBytes);

  const std::string name = x11::wmClassName(wmClass);
  if (name.size() > 128 || !halvex::message::isValidUtf8(name) ||
      name.find('\0') != std::string::npos)
    __builtin_trap();

  const auto longs = x11::propertyLongs(rest);
  if (longs.size() != rest.size() / 4) __builtin_trap();
  const std::size_t quarter = longs.size() / 4;
  const auto part = [&](std::size_t index) {
    return std::vector<std::uint32_t>(
        longs.begin() + long(index * quarter),
        index == 3 ? longs.end() : longs.begin() + long((index + 1) * quarter));
  };
  const std::vector<std::uint32_t> extents = part(0);
  const std::vector<std::uint32_t> margin = part(1);
  const std::vector<std::uint32_t> state = part(2);
  const std::vector<std::uint32_t> opacity = part(3);

  const QRect window(x, y, width, height);
  const QRect frame = halvex::platform::visibleWindowFrame(window, extents, margin);
  // Grown by at most the frame, shrunk by at most the window itself.
  if (frame.left() < window.left() - 4096 || frame.top() < window.top() - 4096 ||
      frame.right() > window.right() + 4096 || frame.bottom() > window.bottom() + 4096)
    __builtin_trap();
  (void)halvex::platform::visibleClientArea(window.size(), margin);
  (void)halvex::platform::windowTypeOf(state, {{1, "NORMAL"}, {2, "DIALOG"}});
  (void)x11::isIconicState(state);
  (void)x11::isOpacityZero(opacity);
  return 0;
}
