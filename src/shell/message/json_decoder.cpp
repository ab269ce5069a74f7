#include "shell/message/json_codec.h"

#include <locale.h>  // newlocale, strtod_l

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "shell/message/json_value.h"
#include "shell/message/utf8.h"

namespace halvex::message {

namespace {

// Objects up to this size are checked for a repeated name as each member arrives; larger ones
// once at their end, so that a hostile text with millions of names costs n log n, not n².
constexpr std::size_t kLinearNameCheck = 32;

// The object type is a vector underneath; its member lookup by key must not be used by position.
using Members = std::vector<JsonValue::object_t::value_type, JsonValue::object_t::allocator_type>;
Members& membersOf(JsonValue& object) { return object.get_ref<JsonValue::object_t&>(); }

// A repeated name keeps its first position and takes the last value, as the platform's own
// decoder does.
void keepLastOfRepeatedNames(Members& members) {
  std::vector<std::size_t> order(members.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return members[a].first < members[b].first;
  });
  bool repeated = false;
  for (std::size_t i = 1; i < order.size() && !repeated; ++i) {
    repeated = members[order[i]].first == members[order[i - 1]].first;
  }
  if (!repeated) return;

  // Rare: rebuild with each name once, at its first position, holding its last value.
  std::vector<bool> keep(members.size(), true);
  for (std::size_t i = 0; i < order.size();) {
    std::size_t j = i + 1;
    while (j < order.size() && members[order[j]].first == members[order[i]].first) ++j;
    if (j - i > 1) {
      members[order[i]].second = std::move(members[order[j - 1]].second);
      for (std::size_t k = i + 1; k < j; ++k) keep[order[k]] = false;
    }
    i = j;
  }
  Members rebuilt;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (keep[i]) rebuilt.emplace_back(members[i].first, std::move(members[i].second));
  }
  members.swap(rebuilt);
}

// Decimal text to double whatever the process's locale (the C locale's decimal point).
double decimalToDouble(const char* text) {
  static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
  return ::strtod_l(text, nullptr, cLocale);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// Strict JSON (RFC 8259) straight into a JsonValue, in one pass over the text. Every message the
// main client sends is decoded on the main thread while the client waits for the reply, so this
// avoids a general-purpose parser's token buffer and per-parse set-up. Containers are followed on
// a stack of our own, never by recursion, and their depth is bounded before any value that deep
// exists (much code that walks a value recurses).
class Decoder {
  // An open container: its members are gathered here and moved into it when it closes, so that
  // each container is allocated once, at its final size. The places handed out point into these
  // buffers; only the innermost level grows, so the places of the levels around it stay put.
  struct Level {
    JsonValue* target = nullptr;
    bool isObject = false;
    std::vector<std::pair<std::string, JsonValue>> members;
    std::vector<JsonValue> items;
  };

 public:
  explicit Decoder(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  bool decode(JsonValue& root) {
    if (!skipByteOrderMark()) return false;
    JsonValue* slot = &root;  // where the next value goes
    for (;;) {
      skipSpace();
      if (!readValue(*slot)) return false;
      // An opened container continues with the place of its first member.
      if (firstPlace_ != nullptr) {
        slot = std::exchange(firstPlace_, nullptr);
        continue;
      }
      // Close what the value ends, up to the next place that takes a value.
      for (slot = nullptr; slot == nullptr;) {
        skipSpace();
        if (depth_ == 0) return p_ == end_ || fail("unexpected text after the JSON value");
        if (p_ == end_) return fail("unexpected end of the JSON text");
        Level& level = levels_[depth_ - 1];
        const char c = *p_++;
        if (c == ',') {
          skipSpace();
          slot = level.isObject ? readMemberName(level) : &level.items.emplace_back();
          if (slot == nullptr) return false;
        } else if (c == (level.isObject ? '}' : ']')) {
          close(level);
          --depth_;
        } else {
          return fail(level.isObject ? "expected ',' or '}'" : "expected ',' or ']'");
        }
      }
    }
  }

  const std::string& error() const { return error_; }

 private:
  // A value into `out`. A container that is not empty is left open on the stack, with the place
  // of its first member in firstPlace_.
  bool readValue(JsonValue& out) {
    if (p_ == end_) return fail("unexpected end of the JSON text");
    switch (*p_) {
      case '{':
      case '[':
        return openContainer(out);
      case '"': {
        ++p_;
        out = JsonValue::string_t();
        return readStringBody(out.get_ref<JsonValue::string_t&>());
      }
      case 't':
        return readWord("true", out, true);
      case 'f':
        return readWord("false", out, false);
      case 'n':
        return readWord("null", out, nullptr);
      default:
        if (*p_ == '-' || isDigit(*p_)) return readNumber(out);
        return fail("unexpected character");
    }
  }

  bool openContainer(JsonValue& out) {
    if (depth_ >= static_cast<std::size_t>(kMaxNestingDepth)) {
      return fail("JSON text nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    const bool isObject = *p_++ == '{';
    out = isObject ? JsonValue::object() : JsonValue::array();
    skipSpace();
    if (p_ < end_ && *p_ == (isObject ? '}' : ']')) {
      ++p_;
      return true;
    }
    if (depth_ == levels_.size()) levels_.emplace_back();
    Level& level = levels_[depth_++];
    level.target = &out;
    level.isObject = isObject;
    firstPlace_ = isObject ? readMemberName(level) : &level.items.emplace_back();
    return firstPlace_ != nullptr;
  }

  // The members gathered while the container was open go into it, allocated once at their size.
  static void close(Level& level) {
    if (level.isObject) {
      Members& members = membersOf(*level.target);
      members.reserve(level.members.size());
      for (auto& [name, value] : level.members)
        members.emplace_back(std::move(name), std::move(value));
      level.members.clear();
      if (members.size() > kLinearNameCheck) keepLastOfRepeatedNames(members);
    } else {
      auto& items = level.target->get_ref<JsonValue::array_t&>();
      items.assign(std::make_move_iterator(level.items.begin()),
                   std::make_move_iterator(level.items.end()));
      level.items.clear();
    }
  }

  // `"name" :` inside the object of `level`; returns the place its value goes.
  JsonValue* readMemberName(Level& level) {
    if (p_ == end_ || *p_ != '"') {
      fail("expected a member name");
      return nullptr;
    }
    ++p_;
    name_.clear();
    if (!readStringBody(name_)) return nullptr;
    skipSpace();
    if (p_ == end_ || *p_ != ':') {
      fail("expected ':' after a member name");
      return nullptr;
    }
    ++p_;
    if (level.members.size() < kLinearNameCheck) {
      for (auto& [name, value] : level.members) {
        if (name == name_) return &value;
      }
    }
    return &level.members.emplace_back(name_, nullptr).second;
  }

  // After the opening quote, up to and past the closing one.
  bool readStringBody(std::string& out) {
    const char* run = p_;  // start of the bytes not yet copied
    while (p_ < end_) {
      const auto c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        out.append(run, p_);
        ++p_;
        return true;
      }
      if (c == '\\') {
        out.append(run, p_);
        ++p_;
        if (!readEscape(out)) return false;
        run = p_;
      } else if (c < 0x20) {
        return fail("control character in a string");
      } else if (c < 0x80) {
        ++p_;
      } else {
        const std::size_t length =
            wellFormedSequenceLength(reinterpret_cast<const unsigned char*>(p_),
                                     reinterpret_cast<const unsigned char*>(end_));
        if (length == 0) return fail("invalid UTF-8 in a string");
        p_ += length;
      }
    }
    return fail("unterminated string");
  }

  bool readEscape(std::string& out) {
    if (p_ == end_) return fail("unterminated string");
    switch (*p_++) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        break;
      default:
        return fail("invalid escape in a string");
    }
    std::uint32_t codePoint = 0;
    if (!readHex4(codePoint)) return false;
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return fail("lone low surrogate escape");
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      std::uint32_t low = 0;
      if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return fail("lone high surrogate escape");
      p_ += 2;
      if (!readHex4(low)) return false;
      if (low < 0xDC00 || low > 0xDFFF) return fail("high surrogate escape without a low one");
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(out, codePoint);
    return true;
  }

  bool readHex4(std::uint32_t& value) {
    if (end_ - p_ < 4) return fail("truncated \\u escape");
    for (int i = 0; i < 4; ++i) {
      const int digit = hexValue(*p_++);
      if (digit < 0) return fail("invalid \\u escape");
      value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
  }

  template <typename Value>
  bool readWord(std::string_view word, JsonValue& out, Value value) {
    if (static_cast<std::size_t>(end_ - p_) < word.size() ||
        std::memcmp(p_, word.data(), word.size()) != 0)
      return fail("invalid literal");
    p_ += word.size();
    out = value;
    return true;
  }

  // -? (0 | [1-9][0-9]*) (.[0-9]+)? ([eE][+-]?[0-9]+)?  An integer is a signed number when it is
  // negative and an unsigned one otherwise; one out of their range, or with a fraction or an
  // exponent, is a double, which must be finite.
  bool readNumber(JsonValue& out) {
    const char* start = p_;
    const bool negative = *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || !isDigit(*p_)) return fail("invalid number");
    if (*p_++ != '0') {
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    bool integral = true;
    if (p_ < end_ && *p_ == '.') {
      integral = false;
      if (++p_ == end_ || !isDigit(*p_)) return fail("invalid number");
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
      integral = false;
      if (++p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
      if (p_ == end_ || !isDigit(*p_)) return fail("invalid number");
      while (p_ < end_ && isDigit(*p_)) ++p_;
    }
    if (integral) {
      if (negative) {
        JsonValue::number_integer_t value = 0;
        if (std::from_chars(start, p_, value).ec == std::errc()) {
          out = value;
          return true;
        }
      } else {
        JsonValue::number_unsigned_t value = 0;
        if (std::from_chars(start, p_, value).ec == std::errc()) {
          out = value;
          return true;
        }
      }
    }
    const std::string text(start, p_);
    const double value = decimalToDouble(text.c_str());
    if (!std::isfinite(value)) return fail("number out of range");
    out = value;
    return true;
  }

  void skipSpace() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  // A UTF-8 byte order mark may open the text, whole or not at all.
  bool skipByteOrderMark() {
    if (p_ == end_ || static_cast<unsigned char>(*p_) != 0xEF) return true;
    if (end_ - p_ < 3 || std::memcmp(p_, "\xEF\xBB\xBF", 3) != 0)
      return fail("invalid byte order mark");
    p_ += 3;
    return true;
  }

  bool fail(std::string what) {
    if (error_.empty()) {
      error_ = "syntax error at byte " + std::to_string(p_ - begin_) + ": " + std::move(what);
    }
    return false;
  }

  const char* const begin_;
  const char* p_;
  const char* const end_;
  // The open containers, outermost first; levels past depth_ keep their buffers for reuse.
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  JsonValue* firstPlace_ = nullptr;  // set by openContainer(), taken by decode()
  std::string name_;                 // the member name being read, reused
  std::string error_;
};

}  // namespace

JsonValue decodeJson(std::string_view utf8, std::string* error) {
  auto failed = [&](std::string text) {
    if (error != nullptr) *error = std::move(text);
    return JsonValue(JsonValue::value_t::discarded);
  };
  if (utf8.size() > kMaxMessageBytes) {
    return failed("JSON text of " + std::to_string(utf8.size()) + " bytes is over the limit of " +
                  std::to_string(kMaxMessageBytes) + " bytes");
  }
  // A NUL byte is refused wherever it stands, as C-string based decoders would cut the text there
  // and silently drop what follows.
  if (utf8.find('\0') != std::string_view::npos) return failed("NUL byte in the JSON text");
  JsonValue result;
  Decoder decoder(utf8);
  try {
    if (!decoder.decode(result)) return failed(decoder.error());
  } catch (const std::exception& exception) {  // out of memory
    return failed(exception.what());
  }
  if (error != nullptr) error->clear();
  return result;
}

JsonValue decodeMessage(std::string_view utf8, std::string* error) {
  JsonValue value = decodeJson(utf8, error);
  if (value.is_object()) return value;
  if (error != nullptr && !value.is_discarded()) *error = "the JSON text is not an object";
  return JsonValue::object();
}

}  // namespace halvex::message
