#include "shell/link/log_abbreviation.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/message/utf8.h"

using halvex::link::abbreviatedForLog;

TEST(LogAbbreviationTest, CutsLongStringsAndKeepsTheRest) {
  const std::string avatar(200000, 'A');
  const std::string message = R"({"ActionTarget": 6, "ActionValue": {"call_avatar": ")" + avatar +
                              R"(", "call_desc": "Ada", "call_index": 3}})";
  EXPECT_EQ(abbreviatedForLog(message),
            R"({"ActionTarget": 6, "ActionValue": {"call_avatar": ")" + std::string(64, 'A') +
                R"x(…(200000 bytes)", "call_desc": "Ada", "call_index": 3}})x");

  struct Row {
    std::string text, logged;
  };
  const std::string limit(256, 'b');
  const Row rows[] = {
      {"", ""},
      {"Status => live", "Status => live"},
      {R"({"a": "short"})", R"({"a": "short"})"},
      {"\"" + limit + "\"", "\"" + limit + "\""},  // at the limit: whole
      {"\"" + limit + "c\"", "\"" + std::string(64, 'b') + "…(257 bytes)\""},
      // An escaped quote does not end the string; the head never ends inside an escape.
      {"\"" + std::string(63, 'x') + "\\\"" + std::string(300, 'y') + "\"",
       "\"" + std::string(63, 'x') + "…(365 bytes)\""},
      // A string that never closes is cut the same way.
      {"{\"v\": \"" + std::string(300, 'z'), "{\"v\": \"" + std::string(64, 'z') + "…(300 bytes)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text.substr(0, 80));
    EXPECT_EQ(abbreviatedForLog(row.text), row.logged);
  }
}

TEST(LogAbbreviationTest, CutsAtCharacterBoundariesAndBoundsTheWhole) {
  std::string name;
  for (int i = 0; i < 200; ++i) name += "名";  // three bytes each
  const std::string logged = abbreviatedForLog("\"" + name + "\"");
  EXPECT_TRUE(halvex::message::isValidUtf8(logged));
  EXPECT_EQ(logged, "\"" + name.substr(0, 63) + "…(600 bytes)\"");

  // Many short values: the whole line is bounded.
  std::string many = "[";
  for (int i = 0; i < 20000; ++i) many += "\"ab\", 1234, ";
  many += "0]";
  const std::string bounded = abbreviatedForLog(many);
  EXPECT_LE(bounded.size(), halvex::link::kMaxLoggedMessageBytes + 32);
  EXPECT_NE(bounded.find("…(" + std::to_string(many.size()) + " bytes)"), std::string::npos);
  EXPECT_TRUE(halvex::message::isValidUtf8(bounded));
}
