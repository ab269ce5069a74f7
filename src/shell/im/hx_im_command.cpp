#include "shell/im/hx_im_command.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string codeText(std::uint32_t code) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto byte = static_cast<unsigned char>(code >> shift);
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      text.push_back(static_cast<char>(byte));
    } else {
      text += "\\x";
      text.push_back(kHexDigits[byte >> 4]);
      text.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return text;
}

}  // namespace

std::string HXIMCommand::description() const {
  return "{commandKey = " + codeText(commandKey) + "; content = " + content.value_or("(null)") +
         "}";
}

std::string HXIMDescription(const std::optional<HXIMCommand>& command) {
  return command ? command->description() : std::string("(null)");
}
