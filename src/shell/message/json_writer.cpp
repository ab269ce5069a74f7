#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace halvex::message {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence at `p` (RFC 3629: no overlongs, no surrogates, at most
// U+10FFFF), or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end) {
  const unsigned char lead = p[0];
  const auto avail = static_cast<std::size_t>(end - p);
  auto continuation = [&](std::size_t i) { return i < avail && (p[i] & 0xC0) == 0x80; };
  if (lead >= 0xC2 && lead <= 0xDF) return continuation(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    if (avail < 2) return 0;
    const unsigned char second = p[1];
    if (lead == 0xE0 && second < 0xA0) return 0;
    if (lead == 0xED && second > 0x9F) return 0;
    return continuation(1) && continuation(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    if (avail < 2) return 0;
    const unsigned char second = p[1];
    if (lead == 0xF0 && second < 0x90) return 0;
    if (lead == 0xF4 && second > 0x8F) return 0;
    return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

void appendEscaped(std::string& out, std::string_view text) {
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  const auto* run = p;  // start of bytes still to be copied unchanged
  auto flush = [&](const unsigned char* upTo) {
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(upTo - run));
  };
  while (p < end) {
    const unsigned char c = *p;
    if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
      ++p;
      continue;
    }
    if (c >= 0x80) {
      if (const std::size_t length = utf8SequenceLength(p, end)) {
        p += length;
        continue;
      }
      // Text from other applications may carry stray bytes; a replacement character keeps the
      // message valid JSON instead of failing the whole send.
      flush(p);
      out += "\xEF\xBF\xBD";
      run = ++p;
      continue;
    }
    flush(p);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default: {
        const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(escape, sizeof escape);
      }
    }
    run = ++p;
  }
  flush(p);
  out.push_back('"');
}

template <typename Integer>
void appendInteger(std::string& out, Integer value) {
  char buffer[24];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, ec == std::errc() ? ptr : buffer);
}

void appendFloat(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";  // JSON has no NaN or infinity
    return;
  }
  char buffer[32];
  const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) {
    out.push_back('0');
    return;
  }
  const std::string_view written(buffer, static_cast<std::size_t>(ptr - buffer));
  out += written;
  // A whole float keeps a fraction, so that it reads back as a float and not as an integer.
  if (written.find_first_of(".e") == std::string_view::npos) out += ".0";
}

class Writer {
 public:
  Writer(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

  void write(const JsonValue& value, int depth) {
    switch (value.type()) {
      case JsonValue::value_t::object:
        writeObject(value, depth);
        break;
      case JsonValue::value_t::array:
        writeArray(value, depth);
        break;
      case JsonValue::value_t::string:
        appendEscaped(out_, value.get_ref<const std::string&>());
        break;
      case JsonValue::value_t::boolean:
        out_ += value.get<bool>() ? "true" : "false";
        break;
      case JsonValue::value_t::number_integer:
        appendInteger(out_, value.get<std::int64_t>());
        break;
      case JsonValue::value_t::number_unsigned:
        appendInteger(out_, value.get<std::uint64_t>());
        break;
      case JsonValue::value_t::number_float:
        appendFloat(out_, value.get<double>());
        break;
      default:
        out_ += "null";
        break;  // null, and the binary and discarded kinds JSON lacks
    }
  }

 private:
  void writeObject(const JsonValue& value, int depth) {
    const auto& members = value.get_ref<const JsonValue::object_t&>();
    if (members.empty()) {
      out_ += "{}";
      return;
    }
    out_.push_back('{');
    bool first = true;
    for (const auto& [name, member] : members) {
      separate(first, depth + 1);
      appendEscaped(out_, name);
      out_ += pretty_ ? " : " : ":";
      write(member, depth + 1);
    }
    close('}', depth);
  }

  void writeArray(const JsonValue& value, int depth) {
    const auto& items = value.get_ref<const JsonValue::array_t&>();
    if (items.empty()) {
      out_ += "[]";
      return;
    }
    out_.push_back('[');
    bool first = true;
    for (const auto& item : items) {
      separate(first, depth + 1);
      write(item, depth + 1);
    }
    close(']', depth);
  }

  void separate(bool& first, int depth) {
    if (!first) out_.push_back(',');
    first = false;
    newline(depth);
  }

  void close(char bracket, int depth) {
    newline(depth);
    out_.push_back(bracket);
  }

  void newline(int depth) {
    if (!pretty_) return;
    out_.push_back('\n');
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  std::string& out_;
  const bool pretty_;
};

std::string write(const JsonValue& value, bool pretty) {
  std::string out;
  out.reserve(pretty ? 160 : 96);
  Writer(out, pretty).write(value, 0);
  return out;
}

}  // namespace

std::string writePretty(const JsonValue& value) { return write(value, true); }

std::string writeCompact(const JsonValue& value) { return write(value, false); }

}  // namespace halvex::message
