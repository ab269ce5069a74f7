#include "shell/message/json_codec.h"

#include <algorithm>
#include <exception>
#include <numeric>
#include <utility>
#include <vector>

namespace halvex::message {

namespace {

// Objects up to this size are checked for a repeated name as each member arrives; larger ones
// once at their end, so that a hostile text with millions of names costs n log n, not n².
constexpr std::size_t kLinearNameCheck = 32;

// The object type is a vector underneath; its member lookup by key must not be used by position.
using Members = std::vector<JsonValue::object_t::value_type, JsonValue::object_t::allocator_type>;
Members& membersOf(JsonValue& object) { return object.get_ref<JsonValue::object_t&>(); }

// Builds the value from the parser's events. nlohmann's parser is iterative, but much code that
// walks a value (copies, comparisons, dump) recurses, so the depth is bounded here, before any
// value that deep exists.
class BoundedBuilder {
 public:
  using number_integer_t = JsonValue::number_integer_t;
  using number_unsigned_t = JsonValue::number_unsigned_t;
  using number_float_t = JsonValue::number_float_t;
  using string_t = JsonValue::string_t;
  using binary_t = JsonValue::binary_t;

  explicit BoundedBuilder(JsonValue& root) : root_(root) {}

  bool null() { return place(nullptr) != nullptr; }
  bool boolean(bool value) { return place(value) != nullptr; }
  bool number_integer(number_integer_t value) { return place(value) != nullptr; }
  bool number_unsigned(number_unsigned_t value) { return place(value) != nullptr; }
  bool number_float(number_float_t value, const string_t&) { return place(value) != nullptr; }
  // Copied, not moved: the parser reuses this buffer for the next token, and taking it away would
  // cost a fresh allocation for every later token.
  bool string(string_t& value) { return place(std::as_const(value)) != nullptr; }
  bool binary(binary_t&) { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) { return open(JsonValue::value_t::object); }
  bool start_array(std::size_t) { return open(JsonValue::value_t::array); }
  bool end_array() {
    stack_.pop_back();
    return true;
  }
  bool end_object() {
    Members& members = membersOf(*stack_.back());
    if (members.size() > kLinearNameCheck) keepLastOfRepeatedNames(members);
    stack_.pop_back();
    return true;
  }

  bool key(string_t& name) {
    Members& members = membersOf(*stack_.back());
    if (members.size() < kLinearNameCheck) {
      // A repeated name keeps its first position and takes the last value, as the platform's
      // own decoder does.
      for (auto& member : members) {
        if (member.first == name) {
          pendingMember_ = &member.second;
          return true;
        }
      }
    }
    pendingMember_ = &members.emplace_back(std::as_const(name), nullptr).second;
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
    return fail(error.what());
  }

  bool tooDeep() const { return tooDeep_; }
  const std::string& error() const { return error_; }

 private:
  template <typename Value>
  JsonValue* place(Value&& value) {
    if (stack_.empty()) {
      root_ = JsonValue(std::forward<Value>(value));
      return &root_;
    }
    JsonValue& parent = *stack_.back();
    if (parent.is_array()) {
      auto& items = parent.get_ref<JsonValue::array_t&>();
      return &items.emplace_back(std::forward<Value>(value));
    }
    *pendingMember_ = JsonValue(std::forward<Value>(value));
    return pendingMember_;
  }

  bool open(JsonValue::value_t type) {
    if (stack_.size() >= static_cast<std::size_t>(kMaxNestingDepth)) {
      tooDeep_ = true;
      return fail("JSON text nested deeper than " + std::to_string(kMaxNestingDepth) + " levels");
    }
    stack_.push_back(place(type));
    return true;
  }

  bool fail(std::string text) {
    if (error_.empty()) error_ = std::move(text);
    return false;
  }

  static void keepLastOfRepeatedNames(Members& members) {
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

  JsonValue& root_;
  std::vector<JsonValue*> stack_;
  JsonValue* pendingMember_ = nullptr;
  bool tooDeep_ = false;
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
  // The parser would take a NUL byte for the end of the text and silently drop what follows.
  if (utf8.find('\0') != std::string_view::npos) return failed("NUL byte in the JSON text");
  JsonValue result;
  BoundedBuilder builder(result);
  try {
    // The parser checks UTF-8 itself: any byte sequence that is not UTF-8 is a parse error.
    const bool parsed = JsonValue::sax_parse(utf8.data(), utf8.data() + utf8.size(), &builder);
    if (!parsed) return failed(builder.error().empty() ? "invalid JSON text" : builder.error());
  } catch (const std::exception& exception) {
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
