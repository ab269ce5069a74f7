#include "shell/message/utf8.h"

#include <gtest/gtest.h>

using halvex::message::isValidUtf8;

TEST(Utf8, WellFormedSequencesOnly) {
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ascii", true},
      {"\xE4\xB8\xAD\xE6\x96\x87", true},  // two CJK characters
      {"\xF0\x9F\x98\x80", true},          // U+1F600
      {"\xF4\x8F\xBF\xBF", true},          // U+10FFFF
      {"\xFF", false},
      {"\xC0\xAF", false},          // overlong '/'
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\xE4\xB8", false},          // truncated at the end
      {"\xE4"
       "a"
       "\xAD",
       false},           // continuation missing
      {"a\x80", false},  // stray continuation
  };
  for (const Case& c : cases)
    EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << testing::PrintToString(std::string(c.bytes));
}
