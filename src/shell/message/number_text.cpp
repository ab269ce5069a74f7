#include "shell/message/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace halvex::message::text {

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && isBlank(text[pos])) ++pos;
  return pos;
}

IntegerPrefix scanIntegerPrefix(std::string_view text) {
  IntegerPrefix result;
  std::size_t pos = skipBlanks(text);
  if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
    result.negative = text[pos] == '-';
    ++pos;
  }
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  for (; pos < text.size() && isDigit(text[pos]); ++pos) {
    result.found = true;
    const auto digit = static_cast<std::uint64_t>(text[pos] - '0');
    if (result.magnitude > (kMax - digit) / 10) {
      result.magnitude = kMax;  // keep scanning nothing more: the value saturates anyway
      break;
    }
    result.magnitude = result.magnitude * 10 + digit;
  }
  return result;
}

NumberAt scanNumberAt(std::string_view text, std::size_t pos) {
  NumberAt result;
  std::size_t start = pos;
  bool negative = false;
  if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
    negative = text[start] == '-';
    ++start;
  }
  // Only a digit, or a point followed by a digit, starts a number: from_chars alone would also
  // take "inf" and "nan".
  const bool startsNumber =
      start < text.size() &&
      (isDigit(text[start]) ||
       (text[start] == '.' && start + 1 < text.size() && isDigit(text[start + 1])));
  if (!startsNumber) return result;

  double value = 0;
  const char* first = text.data() + start;
  const char* last = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument) return result;
  result.found = true;
  result.end = static_cast<std::size_t>(ptr - text.data());
  if (ec == std::errc() && std::isfinite(value)) result.value = negative ? -value : value;
  return result;
}

void appendShortest(std::string& out, double value) {
  if (!std::isfinite(value) || value == 0) {
    out.push_back('0');
    return;
  }
  char buffer[32];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? ptr : buffer);
}

}  // namespace halvex::message::text
