#include "content_bar/content_bar_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/message/forms/content_bar_forms.h"
#include "shell/message/json_value.h"

namespace {

// Records each refresh the reader asks for, with its argument.
class RecordingRefresh final : public ContentBarRefresh {
 public:
  std::vector<std::string> calls;
  void refreshParticipantsNumber() override { calls.push_back("participants"); }
  void refreshManageMeetingBtn() override { calls.push_back("manage"); }
  void setAnnotationBtnEnabled(bool e) override {
    calls.push_back(std::string("annotationEnabled:") + (e ? "1" : "0"));
  }
  void _updateAnnotationBtn(bool s) override {
    calls.push_back(std::string("annotationShown:") + (s ? "1" : "0"));
  }
  void _updateShareStatus(std::int32_t s) override {
    calls.push_back("shareStatus:" + std::to_string(s));
  }
  void refreshMeetingNumberView() override { calls.push_back("meetingNumber"); }
  void refreshInviteLinkBtn() override { calls.push_back("invite"); }
  void refreshContentOnly() override { calls.push_back("contentOnly"); }
  void stopVolumePoll() override { calls.push_back("stopPoll"); }
  void refreshRecordBtn() override { calls.push_back("record"); }
  void _updateRecordControlState(bool p) override {
    calls.push_back(std::string("recordPaused:") + (p ? "1" : "0"));
  }
  void _updateRecordControlRequestState(bool p) override {
    calls.push_back(std::string("recordPending:") + (p ? "1" : "0"));
  }
  void _updateVolumeViewValue(double l) override {
    calls.push_back("level:" + std::to_string(static_cast<int>(l)));
  }
  void refreshMuteMicBtn() override { calls.push_back("mic"); }
  void showInviteCallBtn(bool s) override {
    calls.push_back(std::string("inviteShown:") + (s ? "1" : "0"));
  }
  void refreshCameraBtn() override { calls.push_back("camera"); }
  void applyAnnotationStoppedLayout() override { calls.push_back("annotationStoppedLayout"); }
  void _refreshNetworkLevel(std::int32_t l) override {
    calls.push_back("network:" + std::to_string(l));
  }
  void _refreshEncryptType(const std::string& t) override { calls.push_back("encrypt:" + t); }
  void _refreshRecordingState(std::uint64_t s) override {
    calls.push_back("recordingState:" + std::to_string(s));
  }
  void _showOrHideRecordingSelectionView(bool s) override {
    calls.push_back(std::string("recordingMenu:") + (s ? "1" : "0"));
  }
  void promptSharingWarning() override { calls.push_back("prompt"); }
};

JsonValue keyed(int key, JsonValue value) {
  return {{"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", key}, {"ActionValue", value}};
}

struct Row {
  const char* name;
  JsonValue message;
  std::vector<std::string> calls;
  std::function<bool(const ContentBarState&)> stored;
};

bool unchanged(const ContentBarState& s) {
  const ContentBarState fresh;
  return s.participantsNumber == fresh.participantsNumber &&
         s.meetingManageBtnTitle == fresh.meetingManageBtnTitle &&
         s.meetingNumber == fresh.meetingNumber && s.bMicrophoneMuted == fresh.bMicrophoneMuted &&
         s.isAllowSpacebuttonUnmute == fresh.isAllowSpacebuttonUnmute &&
         s.isContentOnlyMode == fresh.isContentOnlyMode && s.usageModel == fresh.usageModel;
}

TEST(ContentBarReaderTest, KeyTable) {
  const std::vector<Row> rows = {
      {"200 count",
       keyed(200, 12),
       {"participants"},
       [](const ContentBarState& s) { return s.participantsNumber == 12; }},
      {"200 numeric string",
       keyed(200, "7"),
       {"participants"},
       [](const ContentBarState& s) { return s.participantsNumber == 7; }},
      {"200 object: no effect", keyed(200, JsonValue::object()), {}, unchanged},
      {"201 enabled and title",
       keyed(201, {true, "Host"}),
       {"manage"},
       [](const ContentBarState& s) {
         return s.meetingManageBtnEnabled && s.meetingManageBtnTitle == "Host";
       }},
      {"201 non-string title: no effect", keyed(201, {true, 5}), {}, unchanged},
      {"201 short: no effect", keyed(201, {true}), {}, unchanged},
      {"202 whiteboard",
       keyed(202, 1),
       {"annotationEnabled:1", "annotationShown:1", "shareStatus:2"},
       [](const ContentBarState& s) { return s.usageModel == 1; }},
      {"202 other value stores 0",
       keyed(202, 5),
       {"annotationEnabled:1", "shareStatus:2"},
       [](const ContentBarState& s) { return s.usageModel == 0; }},
      {"202 model 2",
       keyed(202, 2),
       {"annotationEnabled:1", "shareStatus:2"},
       [](const ContentBarState& s) { return s.usageModel == 2; }},
      {"203 number",
       keyed(203, "123 456 789"),
       {"meetingNumber", "invite"},
       [](const ContentBarState& s) { return s.meetingNumber == "123 456 789"; }},
      {"203 non-string: no effect", keyed(203, 123), {}, unchanged},
      {"204 content-only",
       keyed(204, {true, true}),
       {"contentOnly", "annotationShown:0", "stopPoll"},
       [](const ContentBarState& s) { return s.isContentOnlyMode && s.isHardTerminal; }},
      {"204 not content-only",
       keyed(204, {false, false}),
       {"contentOnly", "annotationShown:0"},
       [](const ContentBarState& s) { return !s.isContentOnlyMode; }},
      {"204 wrong element: no effect", keyed(204, {true, JsonValue::object()}), {}, unchanged},
      {"206 array",
       keyed(206, {true, false}),
       {"record"},
       [](const ContentBarState& s) { return s.isRecordingByMyself && !s.recordBtnDisabled; }},
      {"206 number", keyed(206, 1), {"recordPaused:1"}, nullptr},
      {"206 boolean", keyed(206, false), {"recordPaused:0"}, nullptr},
      {"206 string", keyed(206, "anything"), {"recordPending:1"}, nullptr},
      {"206 object: nothing", keyed(206, JsonValue::object()), {}, unchanged},
      {"206 short array: nothing", keyed(206, {true}), {}, unchanged},
      {"208 level", keyed(208, 33.9), {"level:33"}, nullptr},
      {"209 all four",
       keyed(209, {false, false, true, true}),
       {"mic"},
       [](const ContentBarState& s) { return s.bMicrophoneMuted && s.isAllowSpacebuttonUnmute; }},
      {"209 short: nothing stored", keyed(209, {true, true, true}), {}, unchanged},
      {"209 wrong form: nothing stored",
       keyed(209, {true, true, true, JsonValue::array()}),
       {},
       unchanged},
      {"211", keyed(211, false), {"inviteShown:0"}, nullptr},
      {"212",
       keyed(212, true),
       {"camera"},
       [](const ContentBarState& s) { return s.bVideoCaputreRunning; }},
      {"213",
       keyed(213, "1"),
       {"camera"},
       [](const ContentBarState& s) { return s.disableCamera; }},
      {"214", keyed(214, 3), {"shareStatus:3"}, nullptr},
      {"215",
       keyed(215, true),
       {"annotationShown:1"},
       [](const ContentBarState& s) { return s.bShowdAnnotationBtn; }},
      {"216 off",
       keyed(216, false),
       {"annotationEnabled:0"},
       [](const ContentBarState& s) { return !s.contentAnnotationEnable; }},
      {"217 true re-applies status",
       keyed(217, true),
       {"shareStatus:0"},
       [](const ContentBarState& s) { return !s.bAnnotating; }},
      {"217 false",
       keyed(217, false),
       {"annotationStoppedLayout"},
       [](const ContentBarState& s) { return s.bAnnotating; }},
      {"232", keyed(232, 1), {"network:1"}, nullptr},
      {"233 text", keyed(233, "AES"), {"encrypt:AES"}, nullptr},
      {"233 non-string: no effect", keyed(233, 3), {}, nullptr},
      {"239", keyed(239, 20), {"recordingState:20"}, nullptr},
      {"240 true closes the menu",
       keyed(240, true),
       {"recordingMenu:0"},
       [](const ContentBarState& s) { return s.isLocalRecordingEnabled; }},
      {"240 false leaves it", keyed(240, false), {}, nullptr},
      {"61 prompts", {{"ActionTarget", 2}, {"ActionType", 61}}, {"prompt"}, nullptr},
      {"other target ignored",
       {{"ActionTarget", 3}, {"ActionType", 13}, {"ActionKey", 200}, {"ActionValue", 4}},
       {},
       unchanged},
      {"unknown key ignored", keyed(299, 4), {}, unchanged},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ContentBarState state;
    RecordingRefresh refresh;
    applyContentBarMessage(row.message, state, refresh);
    EXPECT_EQ(refresh.calls, row.calls);
    if (row.stored) {
      EXPECT_TRUE(row.stored(state));
    }
  }
}

TEST(ContentBarReaderTest, WhiteboardKeepsAnnotationEnabledWhatever216Says) {
  ContentBarState state;
  RecordingRefresh refresh;
  applyContentBarMessage(keyed(216, false), state, refresh);
  applyContentBarMessage(keyed(202, 1), state, refresh);
  applyContentBarMessage(keyed(216, false), state, refresh);
  EXPECT_EQ(refresh.calls.back(), "annotationEnabled:1");
  // Leaving the whiteboard takes the enabled flag from 216 before the model is stored.
  refresh.calls.clear();
  applyContentBarMessage(keyed(202, 2), state, refresh);
  EXPECT_EQ(refresh.calls.front(), "annotationEnabled:0");
}

TEST(ContentBarFormsTest, RecordStatusByType) {
  using namespace halvex::message;
  const JsonValue array = {1, "0"};
  auto read = readRecordStatus(&array);
  ASSERT_TRUE(read);
  ASSERT_TRUE(std::holds_alternative<RecordStatus>(*read));
  EXPECT_TRUE(std::get<RecordStatus>(*read).recordingByMyself);
  EXPECT_FALSE(std::get<RecordStatus>(*read).recordButtonDisabled);
  const JsonValue null = nullptr;
  EXPECT_FALSE(readRecordStatus(&null));
  EXPECT_FALSE(readRecordStatus(nullptr));
}

}  // namespace
