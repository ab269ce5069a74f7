// The notice's call state as the main client and the user drive it: which answers go out, once,
// and for which call.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/hx_incoming_notice_window_controller.h"
#include "incoming_notice/notice_avatar_view.h"
#include "incoming_notice/notice_close_button.h"
#include "incoming_notice/notice_name_label.h"
#include "kit/buttons/hx_hover_button.h"
#include "kit/spinner/hx_activity_indicator.h"
#include "platform/geometry/screens.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "support/fake_screens.h"

using halvex::platform::PlatformWindow;
using halvex::platform::ScreenList;

namespace {

struct Answer {
  std::int64_t handle;
  std::int64_t index;
  bool operator==(const Answer&) const = default;
};

void PrintTo(const Answer& a, std::ostream* os) { *os << "{" << a.handle << "@" << a.index << "}"; }

JsonValue incomingCall(std::int64_t index, const char* name) {
  JsonValue value = {{"call_index", index}, {"call_direction", 1}};
  if (name) value["call_desc"] = name;
  return {{kActionTarget, 6}, {kActionType, 13}, {kActionKey, 237}, {kActionValue, value}};
}

JsonValue callHandled() { return {{kActionTarget, 6}, {kActionType, 51}}; }

class NoticeControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto fake = std::make_shared<halvex::test::FakeScreens>();
    fake->layouts = {
        halvex::test::screenLayout(1, QRect(0, 0, 1440, 900), true, QRect(0, 25, 1440, 875)),
        halvex::test::screenLayout(2, QRect(1440, 0, 1280, 1024), false)};
    ScreenList::instance().setSource(fake);
  }
  void TearDown() override { ScreenList::instance().setSource(nullptr); }

  std::unique_ptr<HXIncomingNoticeWindowController> makeController() {
    return std::make_unique<HXIncomingNoticeWindowController>([this](const JsonValue& message) {
      sent.push_back(message);
      if (duringSend) duringSend();
    });
  }

  std::vector<Answer> answers() const {
    std::vector<Answer> result;
    for (const JsonValue& m : sent) {
      EXPECT_EQ(m.at(kActionTarget), 6);
      EXPECT_EQ(m.at(kActionType), 13);
      EXPECT_EQ(m.at(kActionKey), 235);
      result.push_back({m.at(kActionValue).at("call_handle").get<std::int64_t>(),
                        m.at(kActionValue).at("call_index").get<std::int64_t>()});
    }
    return result;
  }

  std::vector<JsonValue> sent;
  std::function<void()> duringSend;
};

enum class Step { Call1, Call2, Call0, Handled, Accept, End, UserClose, CloseButton, CloseNotice };

struct Row {
  const char* name;
  std::vector<Step> steps;
  std::vector<Answer> answers;
  bool shownAfter;
};

void apply(HXIncomingNoticeWindowController& c, Step step) {
  switch (step) {
    case Step::Call1:
      return c.recieveMessage(incomingCall(1, "Ada"));
    case Step::Call2:
      return c.recieveMessage(incomingCall(2, "Grace"));
    case Step::Call0:
      return c.recieveMessage(incomingCall(0, "Nobody"));
    case Step::Handled:
      return c.recieveMessage(callHandled());
    case Step::Accept:
      return c.window()->noticeView()->acceptButton()->click();
    case Step::End:
      return c.window()->noticeView()->endButton()->click();
    case Step::UserClose:
      c.window()->close();  // the window manager's close
      return;
    case Step::CloseButton:
      return c.window()->closeButton()->click();
    case Step::CloseNotice:
      return c.closeNotice();
  }
}

}  // namespace

TEST_F(NoticeControllerTest, AnswersAsTheCallsAndTheUserDriveIt) {
  using S = Step;
  const Row rows[] = {
      {"first call shows", {S::Call1}, {}, true},
      {"index 0 is the initial index: stays hidden", {S::Call0}, {}, false},
      {"same index again shows once", {S::Call1, S::Call1}, {}, true},
      {"handled elsewhere closes silently", {S::Call1, S::Handled}, {}, false},
      {"accept gives one 1", {S::Call1, S::Accept}, {{1, 1}}, false},
      {"end gives one 0", {S::Call1, S::End}, {{0, 1}}, false},
      {"user close gives one 2", {S::Call1, S::UserClose}, {{2, 1}}, false},
      {"close button gives one 2", {S::Call1, S::CloseButton}, {{2, 1}}, false},
      {"second close sends nothing more",
       {S::Call1, S::UserClose, S::CloseButton},
       {{2, 1}},
       false},
      {"user close then closeNotice", {S::Call1, S::UserClose, S::CloseNotice}, {{2, 1}}, false},
      {"closeNotice on an unanswered call", {S::Call1, S::CloseNotice}, {{2, 1}}, false},
      {"closeNotice after accept", {S::Call1, S::Accept, S::CloseNotice}, {{1, 1}}, false},
      {"closeNotice after handled", {S::Call1, S::Handled, S::CloseNotice}, {}, false},
      {"closeNotice never shown", {S::CloseNotice}, {}, false},
      {"closeNotice hidden, index 0", {S::Call0, S::CloseNotice}, {}, false},
      {"handled while hidden, then a close", {S::Handled, S::CloseNotice}, {}, false},
      {"new call after an answer",
       {S::Call1, S::End, S::Call2, S::Accept},
       {{0, 1}, {1, 2}},
       false},
      {"new call replaces the one on show", {S::Call1, S::Call2, S::CloseNotice}, {{2, 2}}, false},
      {"handled call, then a new one closed",
       {S::Call1, S::Handled, S::Call2, S::UserClose},
       {{2, 2}},
       false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    sent.clear();
    auto controller = makeController();
    for (Step step : row.steps) apply(*controller, step);
    EXPECT_EQ(answers(), row.answers);
    EXPECT_EQ(controller->isShown(), row.shownAfter);
  }
}

TEST_F(NoticeControllerTest, ANewCallDuringTheSendOfAnAnswerIsNeitherClosedNorHandled) {
  for (Step answer : {Step::Accept, Step::End, Step::UserClose}) {
    sent.clear();
    auto controller = makeController();
    controller->recieveMessage(incomingCall(1, "Ada"));
    // The main client announces the next call while the answer's send waits for its reply.
    duringSend = [&] {
      duringSend = nullptr;
      controller->recieveMessage(incomingCall(2, "Grace"));
    };
    apply(*controller, answer);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(answers()[0].index, 1);
    EXPECT_TRUE(controller->isShown());
    EXPECT_EQ(controller->callIndex(), 2);
    EXPECT_FALSE(controller->isHandled());
    EXPECT_TRUE(controller->window()->noticeView()->connectingIndicator()->isAnimating());
    EXPECT_EQ(controller->window()->noticeView()->incomingLabel()->text(), "Grace");
    // The new call is still open: its own close reports it.
    controller->closeNotice();
    EXPECT_EQ(answers().back(), (Answer{2, 2}));
  }
}

TEST_F(NoticeControllerTest, AnUpdateForTheSameCallChangesTheNameWithoutMovingTheNotice) {
  auto controller = makeController();
  controller->recieveMessage(incomingCall(7, "Ada"));
  HXIncomingNoticeWindow* window = controller->incomingNoticeWindow();
  ASSERT_NE(window, nullptr);
  PlatformWindow* platform = PlatformWindow::of(window);
  // y-up: the top right corner 30 from the primary display's top right corner.
  EXPECT_EQ(platform->frame(), QRectF(1440 - 340 - 30, 900 - 164 - 30, 340, 164));
  platform->setFrameOrigin(QPointF(100, 100));
  controller->recieveMessage(incomingCall(7, "Ada Lovelace"));
  EXPECT_EQ(platform->frame().topLeft(), QPointF(100, 100));
  EXPECT_EQ(window->noticeView()->incomingLabel()->text(), "Ada Lovelace");
  // An update without a name keeps the name on show.
  controller->recieveMessage(incomingCall(7, nullptr));
  EXPECT_EQ(window->noticeView()->incomingLabel()->text(), "Ada Lovelace");
  EXPECT_TRUE(sent.empty());
}

TEST_F(NoticeControllerTest, ANewCallWithoutANameShowsNoneRatherThanThePreviousCallers) {
  auto controller = makeController();
  controller->recieveMessage(incomingCall(1, "Ada"));
  controller->recieveMessage(callHandled());
  controller->recieveMessage(incomingCall(2, nullptr));
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(controller->window()->noticeView()->incomingLabel()->text(), QString());
}

TEST_F(NoticeControllerTest, OnlyItsOwnCloseStopsTheSpinner) {
  auto controller = makeController();
  controller->recieveMessage(incomingCall(1, "Ada"));
  HXActivityIndicator* spinner = controller->window()->noticeView()->connectingIndicator();
  EXPECT_TRUE(spinner->isAnimating());
  {
    // Another window of the program closes.
    QWidget other;
    other.show();
    other.close();
  }
  EXPECT_TRUE(spinner->isAnimating());
  controller->closeNotice();
  EXPECT_FALSE(spinner->isAnimating());
  controller->recieveMessage(incomingCall(2, "Grace"));
  EXPECT_TRUE(spinner->isAnimating());
}

TEST_F(NoticeControllerTest, IgnoresOtherTargetsTypesAndValueForms) {
  auto controller = makeController();
  JsonValue wrongTarget = incomingCall(1, "Ada");
  wrongTarget[kActionTarget] = 5;
  JsonValue notAnObject = incomingCall(1, "Ada");
  notAnObject[kActionValue] = "{\"call_index\": 1}";
  JsonValue show = {{kActionTarget, 6}, {kActionType, 10}};
  for (const JsonValue& m : {wrongTarget, notAnObject, show, JsonValue::object()})
    controller->recieveMessage(m);
  EXPECT_FALSE(controller->isShown());
  EXPECT_EQ(controller->callIndex(), 0);
  // A numeric string is an index too, as every integer of a message may be.
  JsonValue textIndex = incomingCall(0, "Ada");
  textIndex[kActionValue]["call_index"] = "3";
  controller->recieveMessage(textIndex);
  EXPECT_TRUE(controller->isShown());
  EXPECT_EQ(controller->callIndex(), 3);
  EXPECT_EQ(controller->direction(), 1u);
}

namespace {

// A PNG of one pixel of `colour`, as Base64 text.
std::string pngText(QColor colour) {
  QImage image(1, 1, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toBase64().toStdString();
}

JsonValue callWithAvatar(std::int64_t index, const std::string& avatar) {
  return {{kActionTarget, 6},
          {kActionType, 13},
          {kActionKey, 237},
          {kActionValue, {{"call_index", index}, {"call_desc", "Ada"}, {"call_avatar", avatar}}}};
}

JsonValue avatarAlone(const std::string& avatar) {
  return {{kActionTarget, 6}, {kActionType, 13}, {kActionKey, 236}, {kActionValue, avatar}};
}

}  // namespace

// The main client sends a caller's picture with the call (237) and then again alone (236): the
// same text is decoded once. A marker image put into the view shows whether it was replaced.
TEST_F(NoticeControllerTest, TheSamePictureTextIsDecodedOnce) {
  auto controller = makeController();
  const std::string red = pngText(Qt::red);
  const std::string blue = pngText(Qt::blue);
  controller->recieveMessage(callWithAvatar(1, red));
  HXNoticeAvatarView* view = controller->window()->noticeView()->avatarImageView();
  ASSERT_EQ(view->image().pixelColor(0, 0), QColor(Qt::red));
  QImage marker(1, 1, QImage::Format_ARGB32);
  marker.fill(Qt::green);
  view->setImage(marker);

  controller->recieveMessage(avatarAlone(red));
  controller->recieveMessage(callWithAvatar(1, red));
  EXPECT_EQ(view->image().pixelColor(0, 0), QColor(Qt::green)) << "decoded again";

  // Another text is decoded, and so is the first one once it is back.
  controller->recieveMessage(avatarAlone(blue));
  EXPECT_EQ(view->image().pixelColor(0, 0), QColor(Qt::blue));
  controller->recieveMessage(callWithAvatar(2, red));
  EXPECT_EQ(view->image().pixelColor(0, 0), QColor(Qt::red));
}
