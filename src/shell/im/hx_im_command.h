#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A four-character code as the 32-bit value chat commands carry: the first character in the most
// significant byte ("imsh" is 0x696D7368, 1768780648).
constexpr std::uint32_t HXFourCharCode(std::string_view code) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | (i < code.size() ? static_cast<unsigned char>(code[i]) : 0u);
  return value;
}

// The chat commands both sides understand. They travel on the wire: never change a value.
enum HXIMCommandCode : std::uint32_t {
  HXIMCommandLoad = HXFourCharCode("imlo"),      // chat loaded, window hidden
  HXIMCommandShow = HXFourCharCode("imsh"),      // window shown, unread cleared
  HXIMCommandHide = HXFourCharCode("imhi"),      // window hidden
  HXIMCommandMinimize = HXFourCharCode("immi"),  // the main client's third display state
  HXIMCommandClose = HXFourCharCode("imcl"),     // chat closed
  HXIMCommandUnread = HXFourCharCode("imco"),    // content: the unread count
  HXIMCommandRead = HXFourCharCode("imre"),      // unread cleared
};

// One chat command: a four-character code and an optional text.
struct HXIMCommand {
  std::uint32_t commandKey = 0;
  std::optional<std::string> content;

  // Commands are the same command when their codes are; the content does not count.
  friend bool operator==(const HXIMCommand& a, const HXIMCommand& b) {
    return a.commandKey == b.commandKey;
  }

  // "{commandKey = imsh; content = 12}", "(null)" for no content. A byte of the code that is not
  // printable ASCII is written as \xNN, so a hostile code cannot put control characters into the
  // log.
  std::string description() const;
};

// The description of a command that may be missing: "(null)" for none.
std::string HXIMDescription(const std::optional<HXIMCommand>& command);
