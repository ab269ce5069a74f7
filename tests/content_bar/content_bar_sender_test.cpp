#include "content_bar/content_bar_sender.h"

#include <gtest/gtest.h>

#include <vector>

#include "shell/message/json_value.h"

namespace {

struct SenderRow {
  const char* name;
  std::function<void(ContentBarSender&)> send;
  JsonValue expected;
};

TEST(ContentBarSenderTest, EverySenderByContent) {
  auto a = [](int type) { return JsonValue{{"ActionTarget", 2}, {"ActionType", type}}; };
  auto v = [&](int type, JsonValue value) {
    JsonValue m = a(type);
    m["ActionValue"] = value;
    return m;
  };
  auto q = [&](int key) {
    JsonValue m = a(14);
    m["ActionKey"] = key;
    return m;
  };
  const std::vector<SenderRow> rows = {
      {"stop", [](ContentBarSender& s) { s._floatBarStopShare(1); }, v(29, 1)},
      {"pause", [](ContentBarSender& s) { s._floatBarPauseShare(2); }, v(30, 2)},
      {"resume", [](ContentBarSender& s) { s._floatBarResumeShare(0); }, v(31, 0)},
      {"manage", [](ContentBarSender& s) { s._floatBarManageMeeting(); }, a(32)},
      {"share", [](ContentBarSender& s) { s._floatBarShareAction(); }, a(33)},
      {"cloud without local", [](ContentBarSender& s) { s._floatBarCloudRecordAction(false, 36); },
       a(34)},
      {"cloud with local", [](ContentBarSender& s) { s._floatBarCloudRecordAction(true, 33); },
       v(34, 33)},
      {"local", [](ContentBarSender& s) { s._floatBarLocalRecordAction(20); }, v(35, 20)},
      {"settings", [](ContentBarSender& s) { s._floatBarSettingAction(); }, a(36)},
      {"keyboard", [](ContentBarSender& s) { s._floatBarKeyboardAction(); }, a(37)},
      {"invite", [](ContentBarSender& s) { s._floatBarInviteLinkAction(); }, a(38)},
      {"hang up", [](ContentBarSender& s) { s._floatBarHungUpAction(); }, a(39)},
      {"camera", [](ContentBarSender& s) { s._floatBarCameraAction(); }, a(42)},
      {"mic", [](ContentBarSender& s) { s._floatBarMicAction(); }, a(43)},
      {"annotation", [](ContentBarSender& s) { s._floatBarAnnotationAction("shareContent"); },
       v(45, "shareContent")},
      {"level query", [](ContentBarSender& s) { s._floatBarGetVolumeValue(); }, q(208)},
      {"network query", [](ContentBarSender& s) { s._floatBarGetNetworkLevelValue(); }, q(232)},
      {"encrypt query", [](ContentBarSender& s) { s._floatBarGetEncryptTypeValue(); }, q(233)},
      {"local flag query", [](ContentBarSender& s) { s._floatBarGetLocalRecordingEnabled(); },
       q(240)},
      {"recording query", [](ContentBarSender& s) { s._floatBarGetRecordingState(); }, q(239)},
  };
  for (const SenderRow& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<JsonValue> sent;
    ContentBarSender sender([&](const JsonValue& m) { sent.push_back(m); });
    row.send(sender);
    ASSERT_EQ(sent.size(), 1u);
    // Compared as plain JSON: member order carries no meaning.
    EXPECT_EQ(nlohmann::json::parse(sent[0].dump()), nlohmann::json::parse(row.expected.dump()));
  }
}

}  // namespace
