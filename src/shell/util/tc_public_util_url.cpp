// TCPublicUtil: URL texts and input checks.

#include <algorithm>
#include <limits>

#include "shell/message/utf8.h"
#include "shell/util/tc_public_util.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool isAsciiAlphanumeric(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

template <typename KeepAsIs>
std::string percentEncode(std::string_view text, KeepAsIs keep) {
  std::string out;
  out.reserve(text.size());
  for (const char raw : text) {
    const auto c = static_cast<unsigned char>(raw);
    if (keep(c)) {
      out.push_back(raw);
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 0x0F]);
    }
  }
  return out;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string TCPublicUtil::escapeUrlString(std::string_view text) {
  // The characters a URL query may carry unescaped (RFC 3986 query: pchar, "/" and "?").
  constexpr std::string_view queryAllowed = "!$&'()*+,-./:;=?@_~";
  std::string escaped = percentEncode(text, [&](unsigned char c) {
    return isAsciiAlphanumeric(c) || queryAllowed.find(static_cast<char>(c)) != queryAllowed.npos;
  });
  // A "+" in a query reads as a blank on many servers.
  std::string out;
  out.reserve(escaped.size());
  for (const char c : escaped) {
    if (c == '+')
      out += "%2B";
    else
      out.push_back(c);
  }
  return out;
}

std::string TCPublicUtil::urlEncode(std::string_view text) {
  return percentEncode(text, [](unsigned char c) {
    return isAsciiAlphanumeric(c) || c == '-' || c == '.' || c == '_' || c == '~';
  });
}

std::optional<std::string> TCPublicUtil::urlDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  if (!halvex::message::isValidUtf8(out)) return std::nullopt;
  return out;
}

bool TCPublicUtil::deptNumInputShouldNumber(std::string_view text) {
  if (text.empty()) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

bool TCPublicUtil::isValidPortNumber(std::string_view text) {
  if (!deptNumInputShouldNumber(text)) return false;
  // Saturating, like a 32-bit integer read of the text: a long run of digits is simply too big.
  std::int64_t value = 0;
  for (const char c : text) {
    value = value * 10 + (c - '0');
    if (value > std::numeric_limits<std::int32_t>::max()) return false;
  }
  return value < 0x10000;
}

std::string TCPublicUtil::appendParam2URL(std::string_view url, std::string_view key,
                                          std::string_view value) {
  std::string out(url);
  out += url.find('?') != std::string_view::npos ? '&' : '?';
  out += key;
  out += '=';
  out += value;
  return out;
}

std::string TCPublicUtil::getParamterValueFromUrlQuerysByKey(std::string_view query,
                                                             std::string_view key) {
  std::string found;
  std::size_t start = 0;
  while (start <= query.size()) {
    const std::size_t end = std::min(query.find('&', start), query.size());
    const std::string_view part = query.substr(start, end - start);
    if (const std::size_t eq = part.find('='); eq != std::string_view::npos) {
      std::string_view value = part.substr(eq + 1);
      value = value.substr(0, value.find('='));
      if (part.substr(0, eq) == key) found = std::string(value);
    }
    start = end + 1;
  }
  return found;
}
