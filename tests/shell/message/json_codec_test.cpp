#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace halvex::message;

namespace {

// The members of a pretty-printed object, one line each, without the braces.
std::vector<std::string> memberLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

TEST(PrettyWriter, StopShareMessageHasOneMemberPerLine) {
  JsonValue message;
  message[kActionTarget] = HXActionTargetContentBar;
  message[kActionType] = HXActionTypeStopShare;
  message[kActionValue] = std::uint64_t{1};
  const std::string text = writePretty(message);
  EXPECT_EQ(text,
            "{\n"
            "  \"ActionTarget\" : 2,\n"
            "  \"ActionType\" : 29,\n"
            "  \"ActionValue\" : 1\n"
            "}");
  const std::vector<std::string> lines = memberLines(text);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(JsonValue::parse(text), JsonValue::parse(R"({"ActionTarget":2,"ActionType":29,
                                                         "ActionValue":1})"));
}

TEST(PrettyWriter, QueryCarriesNoValue) {
  JsonValue query;
  query[kActionTarget] = HXActionTargetContentBar;
  query[kActionType] = HXActionTypeQuery;
  query[kActionKey] = HXActionKeyNetworkLevel;
  const std::string text = writePretty(query);
  EXPECT_EQ(text, "{\n  \"ActionTarget\" : 2,\n  \"ActionType\" : 14,\n  \"ActionKey\" : 232\n}");
  EXPECT_EQ(text.find(kActionValue), std::string::npos);
}

TEST(PrettyWriter, NestedArraysAndObjectsAreLaidOutTheSameWay) {
  JsonValue message;
  message[kActionTarget] = HXActionTargetShareSelect;
  message[kActionType] = HXActionTypeShareSelected;
  message[kActionValue] = {{"SelectWhich", "Desktop"},
                           {"model", R"({"uniqueId":7})"},
                           {"enableAudioCapture", 0},
                           {"list", {1, JsonValue::array(), JsonValue::object(), {true, nullptr}}}};
  EXPECT_EQ(writePretty(message),
            "{\n"
            "  \"ActionTarget\" : 4,\n"
            "  \"ActionType\" : 46,\n"
            "  \"ActionValue\" : {\n"
            "    \"SelectWhich\" : \"Desktop\",\n"
            "    \"model\" : \"{\\\"uniqueId\\\":7}\",\n"
            "    \"enableAudioCapture\" : 0,\n"
            "    \"list\" : [\n"
            "      1,\n"
            "      [],\n"
            "      {},\n"
            "      [\n"
            "        true,\n"
            "        null\n"
            "      ]\n"
            "    ]\n"
            "  }\n"
            "}");
}

struct ScalarCase {
  JsonValue value;
  const char* text;
};

void PrintTo(const ScalarCase& row, std::ostream* os) { *os << row.text; }

class ScalarWriting : public ::testing::TestWithParam<ScalarCase> {};

TEST_P(ScalarWriting, WritesTheShortestFormThatReadsBack) {
  const ScalarCase& row = GetParam();
  EXPECT_EQ(writePretty(row.value), row.text);
  EXPECT_EQ(writeCompact(row.value), row.text);
  if (row.value.is_number() && std::isfinite(row.value.get<double>())) {
    EXPECT_EQ(JsonValue::parse(row.text), row.value);
    EXPECT_EQ(JsonValue::parse(row.text).type(), row.value.type());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, ScalarWriting,
    ::testing::Values(
        ScalarCase{JsonValue(0.5), "0.5"}, ScalarCase{JsonValue(0.1), "0.1"},
        ScalarCase{JsonValue(2.0), "2.0"}, ScalarCase{JsonValue(-0.0), "-0.0"},
        ScalarCase{JsonValue(1.0 / 3), "0.3333333333333333"}, ScalarCase{JsonValue(1e21), "1e+21"},
        ScalarCase{JsonValue(5e-324), "5e-324"},
        ScalarCase{JsonValue(std::numeric_limits<double>::quiet_NaN()), "null"},
        ScalarCase{JsonValue(std::numeric_limits<double>::infinity()), "null"},
        ScalarCase{JsonValue(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
        ScalarCase{JsonValue(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615"},
        ScalarCase{JsonValue(true), "true"}, ScalarCase{JsonValue(nullptr), "null"},
        ScalarCase{JsonValue("a/b"), R"("a/b")"},
        ScalarCase{JsonValue("say \"hi\"\\\n\t\r\b\f"), R"("say \"hi\"\\\n\t\r\b\f")"},
        ScalarCase{JsonValue(std::string("\x01\x1f\x7f", 3)), "\"\\u0001\\u001f\x7f\""},
        ScalarCase{JsonValue("会议 ✓ 😀"), "\"会议 ✓ 😀\""},
        // stray bytes from another application's text become U+FFFD instead of invalid JSON
        ScalarCase{JsonValue("a\xff"
                             "b\xc3"),
                   "\"a\xEF\xBF\xBD"
                   "b\xEF\xBF\xBD\""},
        ScalarCase{JsonValue("\xed\xa0\x80"),  // an encoded surrogate
                   "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
        ScalarCase{JsonValue("\xc0\xaf"),  // an overlong '/'
                   "\"\xEF\xBF\xBD\xEF\xBF\xBD\""}));

TEST(CompactWriter, NestedJsonTextHasNoBlanks) {
  const JsonValue command = {{"commandKey", 1668444006}, {"content", "a b"}, {"list", {1, 2.5}}};
  EXPECT_EQ(writeCompact(command), R"({"commandKey":1668444006,"content":"a b","list":[1,2.5]})");
  EXPECT_EQ(writeCompact(JsonValue::object()), "{}");

  // An outgoing chat command: target and value only, the value itself a JSON object text.
  JsonValue message;
  message[kActionTarget] = HXActionTargetIM;
  message[kActionValue] = writeCompact({{"commandKey", 1}});
  const JsonValue back = decodeMessage(writePretty(message));
  EXPECT_EQ(back.size(), 2u);
  EXPECT_TRUE(decodeMessage(back[kActionValue].get<std::string>()).contains("commandKey"));
}

TEST(Decoder, ReadsAnIncomingKeyedMessage) {
  const JsonValue message = decodeMessage(R"({"ActionTarget":5,"ActionType":"13","ActionKey":224,)"
                                          R"("ActionValue":["Ann",1,2],"isOnBangsScreen":true})");
  EXPECT_EQ(readInt64(member(message, kActionType)), HXActionTypeValue);
  EXPECT_EQ(readInt64(member(message, kActionKey)), HXActionKeyVideoInfo);
  const JsonValue* info = arrayWithAtLeast(member(message, kActionValue), 3);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(readString(element(info, 0)), "Ann");
  EXPECT_EQ(readInt32(element(info, 2)), 2);
  EXPECT_TRUE(readBool(member(message, kIsOnBangsScreen)));
}

TEST(Decoder, RepeatedNamesKeepTheLastValueAtTheFirstPlace) {
  EXPECT_EQ(writeCompact(decodeMessage(R"({"a":1,"b":2,"a":3})")), R"({"a":3,"b":2})");

  // Large objects are checked once at their end; the result is the same.
  std::string text = "{";
  for (int i = 0; i < 100; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += R"("k5":"last","k99":null})";
  const JsonValue large = decodeMessage(text);
  EXPECT_EQ(large.size(), 100u);
  EXPECT_EQ(large["k5"], "last");
  EXPECT_TRUE(large["k99"].is_null());
  std::vector<std::string> names;
  for (const auto& item : large.items()) names.push_back(item.key());
  EXPECT_EQ(names[0], "k0");
  EXPECT_EQ(names[5], "k5");
  EXPECT_EQ(names[99], "k99");
}

// Texts at the edges of the grammar: the decoder accepts exactly what nlohmann's own parser
// accepts and builds the same value (the written form shows member order, and 1 against 1.0).
TEST(Decoder, AgreesWithTheReferenceParser) {
  const std::string texts[] = {
      R"({"a":1,"b":[true,false,null],"c":{"d":"e","f":[]},"g":{}})",
      " \t\r\n{ \"a\" : [ 1 , 2 ] } \n",
      "\xEF\xBB\xBF{\"bom\":1}", "\xEF\xBB{}", "\xEF{}", " \xEF\xBB\xBF{}", "\xEF\xBB\xBF",
      "-0", "0", "-1", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
      "-9223372036854775809", "18446744073709551615", "18446744073709551616", "1.5", "-1.5e-3",
      "1E+2", "2e-0", "1e400", "-1e400", "1e-400", "01", "-01", "1.", ".5", "+1", "-", "1e",
      "1e+", "0x10", "[1,2,]", "[1 2]", "NaN", "Infinity",
      R"("\"\\\/\b\f\n\r\t")", R"("\u0041\u00e9\u4f1a\u0000")", R"("\ud83d\ude00\uD83D\uDE00")",
      R"("\ud800")", R"("\udc00")", R"("\ud800\u0041")", R"("\ud800\n")", R"("\u00")",
      R"("\u00G0")", R"("\x")", R"("\)", "\"a\x01\"", "\"a\x7f\"", "\"\xc3\xa9\xf0\x9f\x98\x80\"",
      "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "\"\xf4\x90\x80\x80\"", "\"\xe4\xbc\"", "\"\xe4\xbc",
      "\"abc", "tru", "nul", "truex", "True", "false ", "null,", R"({"a"})", R"({"a" 1})",
      "{1:2}", "{\"a\":1,}", "[", "]", "{}}", "[][]", "", "   ", R"({"a":1,"b":2,"a":3})",
      R"({"a":{"x":1},"a":[2]})", R"([[[[]]],[{}],{"":""}])", "2", R"("s")", "null",
  };
  for (const std::string& text : texts) {
    const JsonValue ours = decodeJson(text);
    const JsonValue reference = JsonValue::parse(text, nullptr, false);
    ASSERT_EQ(ours.is_discarded(), reference.is_discarded()) << text;
    if (!ours.is_discarded()) {
      EXPECT_EQ(ours.dump(), reference.dump()) << text;
      EXPECT_EQ(ours.type(), reference.type()) << text;
    }
  }
}

TEST(Decoder, ManyDistinctNamesDecodeQuickly) {
  // A text of half a million names must not cost a quadratic search for repeats.
  std::string text = "{";
  for (int i = 0; i < 500000; ++i) text += "\"" + std::to_string(i) + "\":0,";
  text.back() = '}';
  EXPECT_EQ(decodeMessage(text).size(), 500000u);
}

TEST(Decoder, AcceptsNestingUpToTheLimit) {
  const int depth = kMaxNestingDepth;
  std::string text = std::string(depth - 1, '[') + "{\"a\":1}" + std::string(depth - 1, ']');
  std::string error;
  EXPECT_TRUE(decodeJson(text, &error).is_array()) << error;
  EXPECT_TRUE(error.empty());

  text = std::string(depth, '[') + "{}" + std::string(depth, ']');
  EXPECT_TRUE(decodeJson(text, &error).is_discarded());
  EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
}

// The large texts are made by the test that reads them: every test process registers every case,
// and a 16 MiB text copied through the registration cost each process a second.
struct HostileCase {
  const char* name;
  std::string text;
  std::string (*make)() = nullptr;
  std::string input() const { return make ? make() : text; }
};

void PrintTo(const HostileCase& row, std::ostream* os) { *os << row.name; }

class HostileInput : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileInput, IsAMessageWithNoFieldsAndAnError) {
  std::string error;
  const JsonValue message = decodeMessage(GetParam().input(), &error);
  EXPECT_TRUE(message.is_object());
  EXPECT_TRUE(message.empty());
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(readInt64(member(message, kActionTarget)), 0);
}

std::string deeplyNested(char open, char close, int levels) {
  return std::string(levels, open) + std::string(levels, close);
}

std::string overLimit() {
  std::string text = R"({"ActionTarget":2,"ActionValue":")";
  text.append(kMaxMessageBytes, 'x');
  return text + "\"}";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileInput,
    ::testing::Values(HostileCase{"ArraysNested100000Deep", {},
                                  [] { return deeplyNested('[', ']', 100000); }},
                      HostileCase{"ObjectsNested100000Deep", {},
                                  [] {
                                    std::string text;
                                    for (int i = 0; i < 100000; ++i) text += "{\"a\":";
                                    return text + "1" + std::string(100000, '}');
                                  }},
                      HostileCase{"UnclosedNesting", {}, [] { return std::string(100000, '['); }},
                      HostileCase{"OverSixteenMiB", {}, overLimit},
                      HostileCase{"InvalidUtf8InString", "{\"ActionValue\":\"a\xff\"}"},
                      HostileCase{"Utf8Overlong", "{\"ActionValue\":\"\xc0\xaf\"}"},
                      HostileCase{"EncodedSurrogate", "{\"ActionValue\":\"\xed\xa0\x80\"}"},
                      HostileCase{"LoneEscapedSurrogate", R"({"ActionValue":"\ud800"})"},
                      HostileCase{"InvalidUtf8OutsideString", "{\"ActionTarget\":2\xff}"},
                      HostileCase{"TopLevelArray", R"([{"ActionTarget":2}])"},
                      HostileCase{"TopLevelNumber", "2"}, HostileCase{"TopLevelString", R"("{}")"},
                      HostileCase{"TopLevelNull", "null"}, HostileCase{"Empty", ""},
                      HostileCase{"Truncated", R"({"ActionTarget":2,)"},
                      HostileCase{"TrailingJunk", R"({"ActionTarget":2} x)"},
                      HostileCase{"NumberOverflow", R"({"ActionValue":1e400})"},
                      HostileCase{"TrailingNul", std::string("{\"a\":1}\0", 8)},
                      HostileCase{"NulThenMore", std::string("{\"a\":1}\0{\"b\":2}", 15)},
                      HostileCase{"Comments", "{/* no */\"a\":1}"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Decoder, TextExactlyAtTheLimitIsRead) {
  std::string text = R"({"ActionTarget":2,"ActionValue":")";
  text.append(kMaxMessageBytes - text.size() - 2, 'x');
  text += "\"}";
  ASSERT_EQ(text.size(), kMaxMessageBytes);
  EXPECT_EQ(readInt64(member(decodeMessage(text), kActionTarget)), 2);
}

TEST(Decoder, ErrorTextIsClearedOnSuccess) {
  std::string error = "stale";
  EXPECT_TRUE(decodeJson("[1]", &error).is_array());
  EXPECT_TRUE(error.empty());
  EXPECT_TRUE(decodeJson("[1", &error).is_discarded());
  EXPECT_FALSE(error.empty());
}

TEST(Codec, PrettyOutputDecodesToTheSameValue) {
  const JsonValue value =
      decodeJson(R"({"s":"\u4f1a\n\"/","n":-12,"u":18446744073709551615,"f":0.1,"b":false,)"
                 R"("z":null,"a":[[],{},[{"x":[1.5]}]]})");
  ASSERT_TRUE(value.is_object());
  EXPECT_EQ(decodeJson(writePretty(value)), value);
  EXPECT_EQ(decodeJson(writeCompact(value)), value);
  EXPECT_EQ(writeCompact(value), value.dump());
}

}  // namespace
