// Routing of the main client's messages to the controllers, and the link's own answers.

#include "link_fixture.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

using namespace halvex;
using namespace halvex::test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

class LinkRouting : public LinkFixture {};

TEST_F(LinkRouting, StartUpCreatesControllersInOrder) {
  QCoreApplication::processEvents();
  EXPECT_THAT(targets_.calls,
              ElementsAre("picker.create", "toolbar.create", "little.create", "notice.create"));
  EXPECT_EQ(logCount("[I] Status => live"), 1);
}

TEST_F(LinkRouting, FirstContentBarShowCreatesShowsAndLetsTheMouseThrough) {
  clearCalls();
  request(R"({"ActionTarget": 2, "ActionType": 13, "ActionKey": 201, "ActionValue": true})");
  request(R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": "{{0, 0}, {100, 40}}"})");
  EXPECT_THAT(targets_.calls, IsEmpty()) << "before the first show there is no bar";

  request(R"({"ActionTarget": 2, "ActionType": 10})");
  EXPECT_THAT(targets_.calls, ElementsAre("bar.create", "bar.show", "toolbar.hide",
                                          R"(cover.recieve:{"useMouse":true})"));
  clearCalls();
  request(R"({"ActionTarget": 2, "ActionType": 10})");
  EXPECT_THAT(targets_.calls,
              ElementsAre("bar.show", "toolbar.hide", R"(cover.recieve:{"useMouse":true})"));
}

struct RouteCase {
  const char* message;
  std::vector<std::string> calls;
};

// Each message goes to a link whose content bar exists already.
TEST_F(LinkRouting, RoutesByTargetAndType) {
  const std::vector<RouteCase> cases = {
      {R"({"ActionTarget": 2, "ActionType": 11})", {"bar.hide"}},
      {R"({"ActionTarget": "2", "ActionType": 11})", {"bar.hide"}},
      {R"({"ActionTarget": 2, "ActionType": 30})",
       {R"(bar.recieve:{"ActionTarget":2,"ActionType":30})"}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": "{{10.5, 20}, {300, 48}}"})",
       {"bar.frame:{{10.5, 20}, {300, 48}}"}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": "{{0, 0}, {-3, 48}}"})", {}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": 5})", {}},
      {R"({"ActionTarget": 1, "ActionType": 18, "ActionValue": {"isPrivateApp": true}})",
       {R"(config:{"isPrivateApp":true})"}},
      {R"({"ActionTarget": 1, "ActionType": 60, "ActionValue": "/tmp/x.log"})",
       {"logPath:/tmp/x.log"}},
      {R"({"ActionTarget": 1, "ActionType": 60})", {"logPath:(none)"}},
      {R"({"ActionTarget": 1, "ActionType": 60, "ActionValue": 7})", {}},
      {R"({"ActionTarget": 1, "ActionType": 60, "ActionValue": null})", {}},
      {R"({"ActionTarget": 1, "ActionType": 60, "ActionValue": ["/tmp/x.log"]})", {}},
      {R"({"ActionTarget": 3, "ActionType": 10})", {"toolbar.show"}},
      {R"({"ActionTarget": 3, "ActionType": 11})", {"toolbar.hide"}},
      {R"({"ActionTarget": 3, "ActionType": 27, "ActionValue": "{{0, 0}, {5, 5}}"})",
       {R"(cover.recieve:{"ActionTarget":3,"ActionType":27,"ActionValue":"{{0, 0}, {5, 5}}"})"}},
      {R"({"ActionTarget": 3, "ActionType": 40})",
       {R"(toolbar.recieve:{"ActionTarget":3,"ActionType":40})"}},
      {R"({"ActionTarget": 4, "ActionType": 10})", {"picker.show"}},
      {R"({"ActionTarget": 4, "ActionType": 11})", {"picker.hide"}},
      {R"({"ActionTarget": 4, "ActionType": 20})",
       {R"(picker.recieve:{"ActionTarget":4,"ActionType":20})"}},
      {R"({"ActionTarget": 5, "ActionType": 10})", {"little.show"}},
      {R"({"ActionTarget": 5, "ActionType": 11})", {"little.hide"}},
      {R"({"ActionTarget": 5, "ActionType": 13})",
       {R"(little.recieve:{"ActionTarget":5,"ActionType":13})"}},
      {R"({"ActionTarget": 6, "ActionType": 10})",
       {R"(notice.recieve:{"ActionTarget":6,"ActionType":10})"}},
      {R"({"ActionTarget": 6, "ActionType": 11})",
       {R"(notice.recieve:{"ActionTarget":6,"ActionType":11})"}},
      {R"({"ActionTarget": 7, "cmd": "imst"})",
       {R"(chat.recvMsg:{"ActionTarget":7,"cmd":"imst"})"}},
      {R"({"ActionTarget": 8, "ActionType": 10, "ActionValue": "u-1"})", {"cover.show:u-1"}},
      {R"({"ActionTarget": 8, "ActionType": 10})", {"cover.show:(none)"}},
      {R"({"ActionTarget": 8, "ActionType": 11})", {"cover.hide"}},
      {R"({"ActionTarget": 8, "ActionType": 27, "ActionValue": "{{0, 0}, {1440, 900}}"})",
       {"cover.bounds:{{0, 0}, {1440, 900}}"}},
      {R"({"ActionTarget": 8, "ActionType": 27, "ActionValue": "{{0, 0}, {10, -1}}"})", {}},
      // Garbage, empty, partial, empty-sized and huge frames: logged and ignored.
      {R"({"ActionTarget": 8, "ActionType": 27, "ActionValue": "garbage"})", {}},
      {R"({"ActionTarget": 8, "ActionType": 27, "ActionValue": ""})", {}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": ""})", {}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": "{{1, 2}, {300}}"})", {}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": "{{0, 0}, {0, 48}}"})", {}},
      {R"({"ActionTarget": 1, "ActionType": 17, "ActionValue": "{{1e300, 0}, {10, 10}}"})", {}},
      {R"({"ActionTarget": 8, "ActionType": 27, "ActionValue": "{{0, 0}, {99999999999, 9}}"})", {}},
      {R"({"ActionTarget": 8, "ActionType": 47})",
       {R"(cover.recieve:{"ActionTarget":8,"ActionType":47})"}},
      {R"({"ActionTarget": 9, "ActionType": 10})", {}},
      {R"({"ActionType": 10})", {}},
      {R"(not json)", {}},
      {R"([2, 10])", {}},
  };
  request(R"({"ActionTarget": 2, "ActionType": 10})");
  for (const RouteCase& c : cases) {
    clearCalls();
    request(c.message);
    EXPECT_THAT(targets_.calls, ElementsAreArray(c.calls)) << c.message;
  }
  EXPECT_THAT(sentTexts(), IsEmpty()) << "none of these is answered";
}

TEST_F(LinkRouting, HideOfFloatingWindowLogsItsDescriptionFirst) {
  request(R"({"ActionTarget": 5, "ActionType": 11})");
  EXPECT_EQ(logCount("[I] _moreLittleWC:<little window>"), 1);
}

TEST_F(LinkRouting, AppAnswersGoOutBeforeTheRequestIsAnswered) {
  const std::string reply = request(R"({"ActionTarget": 1, "ActionType": 16})");
  ASSERT_EQ(sentTexts().size(), 1u);
  const JsonValue pidAnswer = message::decodeJson(sentTexts()[0]);
  EXPECT_EQ(pidAnswer,
            JsonValue::parse(R"({"ActionTarget":1,"ActionType":16,"ActionValue":4242})"));
  EXPECT_EQ(sentTexts()[0],
            "{\n  \"ActionTarget\" : 1,\n  \"ActionType\" : 16,\n  \"ActionValue\" : 4242\n}");

  request(R"({"ActionTarget": 1, "ActionType": 12})");
  request(R"({"ActionTarget": 1, "ActionType": 14, "ActionKey": 234})");
  request(R"({"ActionTarget": 1, "ActionType": 14, "ActionKey": 233})");
  const auto sent = sentTexts();
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(message::decodeJson(sent[1]),
            JsonValue::parse(R"({"ActionTarget":1,"ActionType":12})"));
  EXPECT_EQ(message::decodeJson(sent[2]),
            JsonValue::parse(
                R"({"ActionTarget":1,"ActionType":13,"ActionKey":234,"ActionValue":60817415})"));
  EXPECT_EQ(sentIds(), (std::vector<std::int32_t>{33, 33, 33}));
}

TEST_F(LinkRouting, ActivationResultIsLoggedToTheMainClient) {
  processes_->withWindows = {777};
  request(R"({"ActionTarget": 4, "ActionType": 62, "ActionValue": 777})");
  request(R"({"ActionTarget": 4, "ActionType": 62, "ActionValue": 778})");
  request(R"({"ActionTarget": 4, "ActionType": 62, "ActionValue": -1})");
  const auto sent = sentTexts();
  ASSERT_EQ(sent.size(), 3u);
  const auto value = [](const std::string& text) {
    return message::decodeJson(text).value("ActionValue", std::string());
  };
  EXPECT_EQ(value(sent[0]), "active result 1");
  EXPECT_EQ(value(sent[1]), "active result 0");
  EXPECT_EQ(value(sent[2]), "active result 0");
  EXPECT_EQ(message::decodeJson(sent[0]).value("ActionType", 0), 59);
}

TEST_F(LinkRouting, RepliesEchoTheTextOrSayNull) {
  const std::string text = R"({"ActionTarget": 9})";
  EXPECT_EQ(request(text), "i have receive:" + text);
  EXPECT_EQ(request("plain words"), "i have receive:plain words");
  EXPECT_EQ(request(text, 33), "i have receive:(null)");
  EXPECT_EQ(request("", 1), "i have receive:(null)");
  EXPECT_EQ(request("{\"a\": \"\xff\xfe\"}"), "i have receive:(null)");
  EXPECT_EQ(logCount("json解析失败："), 1) << "only the plain words fail to decode";
}

TEST_F(LinkRouting, NotchFlagFollowsTheLatestRoutedMessage) {
  request(R"({"ActionTarget": 9, "isOnBangsScreen": true})");
  EXPECT_TRUE(link_->isOnBangsScreenMac());
  request(R"({"ActionTarget": 9, "isOnBangsScreen": true})", 33);
  EXPECT_TRUE(link_->isOnBangsScreenMac()) << "id 33 is not routed";
  request("\xff");
  EXPECT_FALSE(link_->isOnBangsScreenMac()) << "bad UTF-8 is routed as an empty message";
  request(R"({"ActionTarget": 9, "isOnBangsScreen": 1})");
  EXPECT_TRUE(link_->isOnBangsScreenMac());
  request(R"({"ActionTarget": 2, "ActionType": 11})");
  EXPECT_FALSE(link_->isOnBangsScreenMac());
}

TEST_F(LinkRouting, MicLevelQueriesAreNotLoggedOnReceipt) {
  request(R"({"ActionTarget": 2, "ActionType": 14, "ActionKey": 208})");
  request(R"({"ActionTarget": 2, "ActionType": 14, "ActionKey": 207})");
  EXPECT_EQ(logCount("receive message is:"), 1);
}

TEST_F(LinkRouting, FallbackTakesOnlyTheMainClientsPosts) {
  clearCalls();
  const std::string show = R"({"ActionTarget": 4, "ActionType": 10})";
  center_->deliver("com.halvex.cfnotification", "com.halvex.mainappRel", {{"message", show}});
  center_->deliver("com.halvex.cfnotification", "com.halvex.subappRel", {{"message", show}});
  center_->deliver("com.halvex.cfnotification", "", {{"message", show}});
  center_->deliver("com.halvex.cfnotification", "com.halvex.mainappRel", {{"text", show}});
  EXPECT_THAT(targets_.calls, ElementsAre("picker.show"));
  EXPECT_EQ(logCount("[I] AppCommu:CFNotification: receive msg is:" + show), 1);
}

}  // namespace
