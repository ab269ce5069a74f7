#include "shell/link/log_abbreviation.h"

#include <fmt/format.h>

#include <algorithm>

namespace halvex::link {
namespace {

// The largest length not above `limit` that ends on a UTF-8 character boundary.
std::size_t characterBoundary(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
  return limit;
}

// The end of the string whose opening quote is at `open`: the index of its closing quote, or the
// text's size when it has none. Escaped quotes do not end it.
std::size_t stringEnd(std::string_view text, std::size_t open) {
  for (std::size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '\\')
      ++i;
    else if (text[i] == '"')
      return i;
  }
  return text.size();
}

void appendAbbreviated(std::string& out, std::string_view content) {
  if (content.size() <= kLongLogStringBytes) {
    out += content;
    return;
  }
  std::size_t head = characterBoundary(content, kLogStringHeadBytes);
  // Never end the head on the backslash of an escape.
  std::size_t backslashes = 0;
  while (backslashes < head && content[head - 1 - backslashes] == '\\') ++backslashes;
  if (backslashes % 2 == 1) --head;
  out += content.substr(0, head);
  out += fmt::format("…({} bytes)", content.size());
}

}  // namespace

std::string abbreviatedForLog(std::string_view text) {
  std::string out;
  out.reserve(std::min(text.size(), kMaxLoggedMessageBytes) + 32);
  std::size_t i = 0;
  while (i < text.size() && out.size() < kMaxLoggedMessageBytes) {
    const std::size_t quote = text.find('"', i);
    if (quote == std::string_view::npos) {
      out += text.substr(i);
      i = text.size();
      break;
    }
    out += text.substr(i, quote - i + 1);
    const std::size_t end = stringEnd(text, quote);
    appendAbbreviated(out, text.substr(quote + 1, end - quote - 1));
    if (end < text.size()) out += '"';
    i = end + 1;
  }
  if (out.size() > kMaxLoggedMessageBytes || i < text.size()) {
    out.resize(characterBoundary(out, kMaxLoggedMessageBytes));
    out += fmt::format("…({} bytes)", text.size());
  }
  return out;
}

}  // namespace halvex::link
