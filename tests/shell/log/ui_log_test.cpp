#include <climits>

#include "log_fixture.h"
#include "shell/log/log_time_stamp.h"
#include "shell/message/json_value.h"

namespace halvex::test {
namespace {

using UILogTest = LogFixture;

TEST_F(UILogTest, LevelsGiveTheirLetterAndAnyOtherValueAnError) {
  const struct {
    int level;
    const char* expected;
  } rows[] = {{UILogLevelError, "[E] x"},
              {UILogLevelWarning, "[W] x"},
              {UILogLevelInfo, "[I] x"},
              {UILogLevelDebug, "[D] x"},
              {7, "[E] x"},
              {-1, "[E] x"},
              {INT_MIN, "[E] x"}};
  for (const auto& row : rows) UILogImpl("UI", row.level, "x");
  const auto seen = systemLines();
  ASSERT_EQ(seen.size(), std::size(rows));
  for (std::size_t i = 0; i < seen.size(); ++i)
    EXPECT_EQ(seen[i], rows[i].expected) << rows[i].level;
}

TEST_F(UILogTest, ArgumentsReadAsTheirDescription) {
  UILogImpl("UI", UILogLevelInfo, "receive message is:{}", std::string("Status => live"));
  UILogImpl("UI", UILogLevelInfo, "receive message is:{}",
            JsonValue{{"ActionTarget", 1}, {"ActionType", 60}});
  // Text from a peer that is not UTF-8 is replaced, never thrown on.
  UILogImpl("UI", UILogLevelWarning, "bad:{}", JsonValue(std::string("\xff")));
  const std::string longText(5000, 'a');
  UILogImpl("UI", UILogLevelDebug, "{}:{}", longText, 42);

  const auto seen = systemLines();
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], "[I] receive message is:Status => live");
  EXPECT_EQ(seen[1], R"([I] receive message is:{"ActionTarget":1,"ActionType":60})");
  EXPECT_EQ(seen[2], "[W] bad:\"\xEF\xBF\xBD\"");
  EXPECT_EQ(seen[3], "[D] " + longText + ":42");
}

TEST(LogTimeStampTest, WritesMonthDayAndTimeWithMilliseconds) {
  const struct {
    int month, day, hour, minute, second, millis;
    const char* expected;
  } rows[] = {{2, 14, 9, 26, 53, 120, "03-14 09:26:53.120"},
              {0, 1, 0, 0, 0, 0, "01-01 00:00:00.000"},
              {11, 31, 23, 59, 59, 999, "12-31 23:59:59.999"}};
  for (const auto& row : rows) {
    std::tm local{};
    local.tm_mon = row.month;
    local.tm_mday = row.day;
    local.tm_hour = row.hour;
    local.tm_min = row.minute;
    local.tm_sec = row.second;
    fmt::memory_buffer out;
    log::appendTimeStamp(out, local, row.millis);
    EXPECT_EQ(fmt::to_string(out), row.expected);
  }
}

}  // namespace
}  // namespace halvex::test
