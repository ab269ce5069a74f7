#include "shell/message/forms/incoming_notice_forms.h"

#include <gtest/gtest.h>

#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

using namespace halvex::message;

TEST(IncomingNoticeFormsTest, ReadsTheIncomingCallObject) {
  struct Row {
    const char* json;
    std::optional<std::string> description;
    std::int64_t index;
    std::optional<std::string> avatar;
    std::uint64_t direction;
  };
  const Row rows[] = {
      {R"({"call_desc": "Ada", "call_index": 12, "call_avatar": "TWFu", "call_direction": 1})",
       "Ada", 12, "TWFu", 1},
      // Integers in any form the reading rules take; texts only as strings.
      {R"({"call_desc": 5, "call_index": "7", "call_avatar": null, "call_direction": true})",
       std::nullopt, 7, std::nullopt, 1},
      {R"({"call_index": 9.9, "call_direction": -3})", std::nullopt, 9, std::nullopt, 0},
      {R"({})", std::nullopt, 0, std::nullopt, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.json);
    const JsonValue value = decodeJson(row.json);
    const auto call = readIncomingCall(&value);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->description, row.description);
    EXPECT_EQ(call->index, row.index);
    EXPECT_EQ(call->avatar, row.avatar);
    EXPECT_EQ(call->direction, row.direction);
  }
  for (const char* json : {R"("{\"call_index\": 1}")", "[1, 2]", "12", "null"}) {
    SCOPED_TRACE(json);
    const JsonValue value = decodeJson(json);
    EXPECT_FALSE(readIncomingCall(&value));
  }
  EXPECT_FALSE(readIncomingCall(nullptr));
}

TEST(IncomingNoticeFormsTest, ReadsTheAvatarTextOnly) {
  const JsonValue text = "TWFu", number = 5, object = JsonValue::object();
  EXPECT_EQ(readCallAvatar(&text), "TWFu");
  EXPECT_FALSE(readCallAvatar(&number));
  EXPECT_FALSE(readCallAvatar(&object));
  EXPECT_FALSE(readCallAvatar(nullptr));
}

TEST(IncomingNoticeFormsTest, WritesTheAnswer) {
  EXPECT_EQ(writeCompact(callHandleMessage(CallHandle::ClosedWithoutAnswer, 42)),
            R"({"ActionTarget":6,"ActionType":13,"ActionKey":235,)"
            R"("ActionValue":{"call_handle":2,"call_index":42}})");
  EXPECT_EQ(callHandleMessage(CallHandle::Accepted, -1)["ActionValue"]["call_handle"], 1);
  EXPECT_EQ(callHandleMessage(CallHandle::Ended, 0)["ActionValue"]["call_handle"], 0);
}
