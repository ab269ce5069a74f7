// libFuzzer entry: another client's window title, class and executable name as the share-source
// reader takes them, then checks that what comes out is safe to show and to log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/process/proc_scan.h"
#include "platform/sources/untrusted_text.h"
#include "shell/message/utf8.h"

namespace {

// Valid UTF-8, no control characters (C0, DEL, C1), within the byte limit.
void checkShown(const std::string& text, std::size_t maxBytes) {
  if (text.size() > maxBytes || !halvex::message::isValidUtf8(text)) __builtin_trap();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if (byte < 0x20 || byte == 0x7F) __builtin_trap();
    // C1 controls are U+0080..U+009F: C2 80..C2 9F in UTF-8.
    if (byte == 0xC2 && i + 1 < text.size() && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F)
      __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the limit (the callers use 512 for titles and 128 for program names; small
  // ones make the cut at a character edge easy to reach).
  const std::size_t limits[] = {0, 1, 2, 3, 4, 5, 7, 128, 512};
  const std::size_t maxBytes = limits[data[0] % std::size(limits)];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const std::string repaired = halvex::platform::repairedText(bytes, maxBytes);
  checkShown(repaired, maxBytes);
  // Repairing what is already repaired changes nothing.
  if (halvex::platform::repairedText(repaired, maxBytes) != repaired) __builtin_trap();
  // Valid text with no controls, short enough, comes out unchanged.
  if (bytes.size() <= maxBytes && halvex::message::isValidUtf8(bytes) &&
      repaired.size() == bytes.size() && repaired != bytes) {
    __builtin_trap();
  }

  const std::string latin1 = halvex::platform::latin1Text(bytes, maxBytes);
  checkShown(latin1, maxBytes);

  // WM_CLASS: instance and class, each ended by a NUL.
  const std::size_t end = bytes.find('\0');
  if (end != std::string_view::npos) {
    std::string_view rest = bytes.substr(end + 1);
    checkShown(halvex::platform::repairedText(rest.substr(0, rest.find('\0')), 128), 128);
  }

  // The target of another process's /proc/PID/exe link.
  if (const auto name = halvex::platform::procfs::executableName(bytes)) {
    if (name->find('/') != std::string::npos) __builtin_trap();
    checkShown(halvex::platform::repairedText(*name, 128), 128);
  }
  return 0;
}
