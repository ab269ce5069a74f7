#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Locale-free scanning and printing of the numbers that travel inside texts (numeric strings,
// rectangle texts). The C library's strtoll/strtod follow the process locale, which a desktop
// session may set to one with a decimal comma; these never do.
namespace halvex::message::text {

// Blanks as the C locale's isspace sees them.
constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The position after the leading blanks of `text`.
std::size_t skipBlanks(std::string_view text, std::size_t pos = 0);

// A decimal integer prefix: after blanks and an optional sign, the digits that follow.
struct IntegerPrefix {
  bool found = false;  // at least one digit
  bool negative = false;
  std::uint64_t magnitude = 0;  // UINT64_MAX when the digits do not fit
};
IntegerPrefix scanIntegerPrefix(std::string_view text);

// A decimal number (optional sign, digits with an optional fraction and exponent) starting
// exactly at `pos`. On success `end` is the position after it; `value` is 0 when the number is
// too large or too small for a double.
struct NumberAt {
  bool found = false;
  double value = 0;
  std::size_t end = 0;
};
NumberAt scanNumberAt(std::string_view text, std::size_t pos);

// Shortest text that reads back as the same double ("1440", "10.5", "1e+21"); "0" for -0 and for
// values that are not finite.
void appendShortest(std::string& out, double value);

}  // namespace halvex::message::text
