#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "common/notification_center/notification_center.h"
#include "platform/log/system_log.h"
#include "shell/im/hx_im_commands_handler.h"
#include "shell/im/hx_im_manager.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "shell/util/tc_public_util.h"
#include "support/fake_environment.h"

namespace {

using halvex::NotificationCenter;

// A bridge on a private centre, with its outgoing messages and its notifications recorded.
class IMBridgeTest : public ::testing::Test {
 protected:
  IMBridgeTest()
      : manager_(
            [this](const JsonValue& m) {
              sent_.push_back(m);
              // The send may wait for the main client: the bar must already see the new state.
              stateAtSend_.push_back(manager_.getDisplayState());
            },
            &center_) {
    center_.addObserver(this, HXIMStatusDidChangeNotification,
                        [this](const halvex::Notification&) { ++statusPosts_; });
    center_.addObserver(this, HXIMUnreadDidChangeNotification,
                        [this](const halvex::Notification&) { ++unreadPosts_; });
  }

  void receive(std::uint32_t code, std::optional<std::string> content = std::nullopt) {
    JsonValue value = {{"commandKey", code}};
    if (content) value["content"] = *content;
    manager_.recvMsg({{"ActionTarget", 7}, {"ActionValue", value}});
  }
  void resetCounts() { statusPosts_ = unreadPosts_ = 0; }

  NotificationCenter center_;
  std::vector<JsonValue> sent_;
  std::vector<std::uint64_t> stateAtSend_;
  HXIMManager manager_;
  int statusPosts_ = 0;
  int unreadPosts_ = 0;
};

TEST(IMCommandCodesTest, CodesAreTheBigEndianFourCharacterValues) {
  const struct {
    const char* text;
    std::uint32_t code;
    std::uint32_t wire;
  } rows[] = {
      {"imlo", HXIMCommandLoad, 1768778863u},  {"imsh", HXIMCommandShow, 1768780648u},
      {"imhi", HXIMCommandHide, 1768777833u},  {"immi", HXIMCommandMinimize, 1768779113u},
      {"imcl", HXIMCommandClose, 1768776556u}, {"imco", HXIMCommandUnread, 1768776559u},
      {"imre", HXIMCommandRead, 1768780389u},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(HXFourCharCode(row.text), row.wire) << row.text;
    EXPECT_EQ(row.code, row.wire) << row.text;
    EXPECT_EQ((HXIMCommand{row.code, std::nullopt}.description()),
              std::string("{commandKey = ") + row.text + "; content = (null)}");
  }
}

TEST(IMCommandCodesTest, DescriptionEscapesBytesThatAreNotPrintable) {
  EXPECT_EQ((HXIMCommand{0x696D0A01u, std::string("5")}.description()),
            "{commandKey = im\\x0a\\x01; content = 5}");
  EXPECT_EQ((HXIMCommand{0x5CFF2000u, std::nullopt}.description()),
            "{commandKey = \\x5c\\xff \\x00; content = (null)}");
  EXPECT_EQ(HXIMDescription(std::nullopt), "(null)");
  EXPECT_EQ((HXIMCommand{HXIMCommandShow, std::string("a")}),
            (HXIMCommand{HXIMCommandShow, std::nullopt}));
}

// Each row starts from a known status, applies one command from the main client and checks the
// status and which notifications went out.
TEST_F(IMBridgeTest, IncomingCommandTable) {
  struct Row {
    const char* what;
    std::vector<std::pair<std::uint32_t, std::optional<std::string>>> before;
    std::uint32_t code;
    std::optional<std::string> content;
    bool running;
    std::uint64_t state;
    std::uint64_t unread;
    int statusPosts;
    int unreadPosts;
  };
  const Row rows[] = {
      {"load from closed", {}, HXIMCommandLoad, {}, true, 1, 0, 1, 0},
      {"load clears unread silently",
       {{HXIMCommandLoad, {}}, {HXIMCommandUnread, "4"}},
       HXIMCommandLoad,
       {},
       true,
       1,
       0,
       0,
       0},
      {"show while running",
       {{HXIMCommandLoad, {}}, {HXIMCommandUnread, "3"}},
       HXIMCommandShow,
       {},
       true,
       2,
       0,
       1,
       1},
      {"show while not running keeps the count",
       {{HXIMCommandUnread, "7"}},
       HXIMCommandShow,
       {},
       false,
       2,
       7,
       1,
       0},
      {"hide",
       {{HXIMCommandLoad, {}}, {HXIMCommandShow, {}}},
       HXIMCommandHide,
       {},
       true,
       1,
       0,
       1,
       0},
      {"hide again posts nothing", {{HXIMCommandLoad, {}}}, HXIMCommandHide, {}, true, 1, 0, 0, 0},
      {"minimize", {{HXIMCommandLoad, {}}}, HXIMCommandMinimize, {}, true, 3, 0, 1, 0},
      {"close after a count",
       {{HXIMCommandLoad, {}}, {HXIMCommandUnread, "5"}},
       HXIMCommandClose,
       {},
       false,
       0,
       0,
       1,
       0},
      {"close when closed", {}, HXIMCommandClose, {}, false, 0, 0, 0, 0},
      {"count", {{HXIMCommandLoad, {}}}, HXIMCommandUnread, "12", true, 1, 12, 0, 1},
      {"same count posts again",
       {{HXIMCommandUnread, "12"}},
       HXIMCommandUnread,
       "12",
       false,
       0,
       12,
       0,
       1},
      {"negative count reads 0",
       {{HXIMCommandUnread, "9"}},
       HXIMCommandUnread,
       "-3",
       false,
       0,
       0,
       0,
       1},
      {"text count reads 0",
       {{HXIMCommandUnread, "9"}},
       HXIMCommandUnread,
       "many",
       false,
       0,
       0,
       0,
       1},
      {"missing count reads 0",
       {{HXIMCommandUnread, "9"}},
       HXIMCommandUnread,
       {},
       false,
       0,
       0,
       0,
       1},
      {"read while running",
       {{HXIMCommandLoad, {}}, {HXIMCommandUnread, "2"}},
       HXIMCommandRead,
       {},
       true,
       1,
       0,
       0,
       1},
      {"read while closed does nothing",
       {{HXIMCommandUnread, "2"}},
       HXIMCommandRead,
       {},
       false,
       0,
       2,
       0,
       0},
      {"unknown code", {{HXIMCommandLoad, {}}}, HXFourCharCode("imxx"), {}, true, 1, 0, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    HXIMManager manager([](const JsonValue&) {}, &center_);
    for (const auto& [code, content] : row.before) {
      JsonValue value = {{"commandKey", code}};
      if (content) value["content"] = *content;
      manager.recvMsg({{"ActionTarget", 7}, {"ActionValue", value}});
    }
    resetCounts();
    JsonValue value = {{"commandKey", row.code}};
    if (row.content) value["content"] = *row.content;
    manager.recvMsg({{"ActionTarget", 7}, {"ActionType", 13}, {"ActionValue", value}});
    EXPECT_EQ(manager.isRunning(), row.running);
    EXPECT_EQ(manager.getDisplayState(), row.state);
    EXPECT_EQ(manager.getUnreadCount(), row.unread);
    EXPECT_EQ(statusPosts_, row.statusPosts);
    EXPECT_EQ(unreadPosts_, row.unreadPosts);
  }
}

TEST_F(IMBridgeTest, OutgoingCommandsUpdateFirstAndCarryNoActionType) {
  receive(HXIMCommandLoad);
  receive(HXIMCommandUnread, "6");
  resetCounts();

  manager_.show();
  EXPECT_EQ(manager_.getUnreadCount(), 0u);
  EXPECT_EQ(statusPosts_, 1);
  EXPECT_EQ(unreadPosts_, 1);
  // The main client confirms with its own imsh: no second status notification.
  receive(HXIMCommandShow);
  EXPECT_EQ(statusPosts_, 1);

  manager_.hide();
  manager_.close();
  EXPECT_FALSE(manager_.isRunning());

  ASSERT_EQ(sent_.size(), 3u);
  EXPECT_EQ(stateAtSend_, (std::vector<std::uint64_t>{2, 1, 0}));
  const std::uint32_t codes[] = {HXIMCommandShow, HXIMCommandHide, HXIMCommandClose};
  for (std::size_t i = 0; i < 3; ++i) {
    const JsonValue expected = {
        {"ActionTarget", 7}, {"ActionValue", "{\"commandKey\":" + std::to_string(codes[i]) + "}"}};
    EXPECT_EQ(sent_[i], expected) << i;
    EXPECT_FALSE(sent_[i].contains("ActionType"));
    EXPECT_FALSE(sent_[i].contains("ActionKey"));
  }
  EXPECT_EQ(
      halvex::message::writePretty(sent_[0]),
      "{\n  \"ActionTarget\" : 7,\n  \"ActionValue\" : \"{\\\"commandKey\\\":1768780648}\"\n}");
}

TEST_F(IMBridgeTest, ReadsTheCommandFromAnObjectOrItsTextAndIgnoresAnythingElse) {
  const struct {
    const char* what;
    JsonValue message;
    std::optional<std::uint32_t> code;
    std::optional<std::string> content;
  } rows[] = {
      {"object",
       {{"ActionValue", {{"commandKey", 1768776559u}, {"content", "3"}}}},
       HXIMCommandUnread,
       "3"},
      {"JSON text", {{"ActionValue", "{\"commandKey\":1768780648}"}}, HXIMCommandShow, {}},
      {"numeric strings and numbers",
       {{"ActionValue", {{"commandKey", "1768776559"}, {"content", 8}}}},
       HXIMCommandUnread,
       "8"},
      {"no code", {{"ActionValue", {{"content", "3"}}}}, 0u, "3"},
      {"code out of range",
       {{"ActionValue", {{"commandKey", 1768780648ll + (1ll << 32)}}}},
       0u,
       {}},
      {"negative code", {{"ActionValue", {{"commandKey", -1}}}}, 0u, {}},
      {"array value", {{"ActionValue", JsonValue::array({1768780648u})}}, {}, {}},
      {"text that is no object", {{"ActionValue", "[1768780648]"}}, {}, {}},
      {"broken text", {{"ActionValue", "{\"commandKey\":"}}, {}, {}},
      {"no value", {{"ActionTarget", 7}}, {}, {}},
      {"message is no object", JsonValue::array(), {}, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const auto command = HXIMCommandsHandler::commandFrom(row.message);
    ASSERT_EQ(command.has_value(), row.code.has_value());
    if (!command) continue;
    EXPECT_EQ(command->commandKey, *row.code);
    EXPECT_EQ(command->content, row.content);
  }
}

TEST_F(IMBridgeTest, LogsEachCommandReceivedAndSent) {
  std::mutex mutex;
  std::vector<std::string> lines;
  halvex::platform::setSystemLogObserver([&](std::string_view text) {
    std::lock_guard lock(mutex);
    if (text.find("IM =>") != std::string_view::npos) lines.emplace_back(text);
  });
  receive(HXIMCommandUnread, "2");
  manager_.recvMsg({{"ActionTarget", 7}, {"ActionValue", 5}});
  manager_.hide();
  halvex::platform::setSystemLogObserver(nullptr);

  std::lock_guard lock(mutex);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[I] IM => \"recv msg {commandKey = imco; content = 2}\"",
                       "[I] IM => \"recv msg (null)\"",
                       "[I] IM => \"send msg {commandKey = imhi; content = (null)}\"",
                   }));
}

TEST(IMStatusManagerTest, AddUnreadCountOnlyWhileRunningAndNotShown) {
  NotificationCenter center;
  int unreadPosts = 0;
  center.addObserver(&unreadPosts, HXIMUnreadDidChangeNotification,
                     [&](const halvex::Notification&) { ++unreadPosts; });
  HXIMStatusManager status(&center);
  status.addUnreadCount();  // not running
  EXPECT_EQ(status.getUnreadCount(), 0u);
  status.updateStatus({HXIMCommandLoad, std::nullopt});
  status.addUnreadCount();
  status.addUnreadCount();
  EXPECT_EQ(status.getUnreadCount(), 2u);
  EXPECT_EQ(unreadPosts, 2);
  status.updateStatus({HXIMCommandShow, std::nullopt});  // clears: one more post
  status.addUnreadCount();                               // shown: nothing
  EXPECT_EQ(status.getUnreadCount(), 0u);
  EXPECT_EQ(unreadPosts, 3);
}

TEST(IMCommandsHandlerTest, BuildsContentForCountAndLoadOnly) {
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(HXIMCommandUnread, "4").content, "4");
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(HXIMCommandUnread, 4).content, "4");
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(HXIMCommandShow, "x").content, std::nullopt);
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(HXIMCommandLoad, "not an object").content, "");
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(HXIMCommandLoad, 3).content, "");
  // Content travels in the outgoing text when there is one.
  EXPECT_EQ(HXIMCommandsHandler::getMessageFor({HXIMCommandUnread, "4"})["ActionValue"],
            "{\"commandKey\":1768776559,\"content\":\"4\"}");
}

}  // namespace

namespace {

// The language in the load address follows the user's languages, so pin them.
class IMLoadAddressTest : public ::testing::Test {
 protected:
  void TearDown() override { TCPublicUtil::setEnvironment(halvex::util::systemEnvironment()); }
};

TEST_F(IMLoadAddressTest, BuildsTheAddressWithEveryQueryValueEncoded) {
  TCPublicUtil::setEnvironment(halvex::test::fakeEnvironment({{"LANG", "zh_TW.UTF-8"}}));
  const JsonValue extra = {{"url", "https://chat.example/im?x=1"},
                           {"isHost", true},
                           {"id", "a&b=c"},
                           {"meetingNumber", 123456},
                           {"meetingId", "m #1"},
                           {"mpvc", "v/2"}};
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(HXIMCommandLoad, extra).content,
            "https://chat.example/im?x=1&isHost=1&id=a%26b%3Dc&meetingNumber=123456"
            "&meetingId=m%20%231&platform=mac&locale=zh_TW&mpvc=v%2F2");

  // Its JSON text works as well; an empty mpvc is left out, a missing member shows as "(null)".
  TCPublicUtil::setEnvironment(halvex::test::fakeEnvironment({{"LANG", "de_DE.UTF-8"}}));
  EXPECT_EQ(HXIMCommandsHandler::commandFrom(
                HXIMCommandLoad,
                "{\"url\":\"u\",\"isHost\":false,\"id\":7,\"meetingNumber\":\"1\",\"mpvc\":\"\"}")
                .content,
            "u&isHost=0&id=7&meetingNumber=1&meetingId=%28null%29&platform=mac&locale=en_US");
}

}  // namespace
