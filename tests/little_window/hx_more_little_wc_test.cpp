#include "little_window/hx_more_little_wc.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/categories/halvex_image.h"
#include "kit/labels/hx_tool_tip_view.h"
#include "kit/overlay/hx_space_unmute_view.h"
#include "little_window/area_buffer.h"
#include "little_window/hx_video_view.h"
#include "little_window/little_window_alert.h"
#include "little_window/little_window_view.h"
#include "little_window/process_sleeps.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/video_area_writer.h"
#include "platform/runloop/run_loop.h"
#include "platform/window/platform_window.h"
#include "shell/message/json_value.h"
#include "shell/util/tc_public_util.h"
#include "support/kit_events.h"
#include "support/test_env.h"

using halvex::little_window::MoreLittleLayoutType;
using halvex::little_window::SlotFlags;
using halvex::little_window::solidI420;
using halvex::little_window::VideoAreaWriter;

namespace {

JsonValue keyed(int key, JsonValue value) {
  return JsonValue{{"ActionTarget", 5},
                   {"ActionType", 13},
                   {"ActionKey", key},
                   {"ActionValue", std::move(value)}};
}

class LittleWindowTest : public ::testing::Test {
 protected:
  LittleWindowTest() : writer(area.bytes), controller(services()) {}

  LittleWindowServices services() {
    LittleWindowServices s;
    s.send = [this](const JsonValue& message) { sent.push_back(message); };
    s.openArea = [this] {
      return halvex::little_window::VideoAreaMapping{area.bytes, halvex::test::AreaBuffer::kSize};
    };
    s.useDisplayLink = false;
    return s;
  }
  std::vector<std::int64_t> sentTypes() const {
    std::vector<std::int64_t> types;
    for (const auto& m : sent) types.push_back(m.at("ActionType").get<std::int64_t>());
    return types;
  }
  static bool shows(const HXClickableImageView* view, const char* image) {
    return view->normalImage().toImage() == Halvex::imageNamed(image).toImage();
  }
  void tickAndSettle() {
    controller.tickForTests();
    QCoreApplication::processEvents();
  }

  halvex::test::AreaBuffer area;
  VideoAreaWriter writer;
  std::vector<JsonValue> sent;
  HXMoreLittleWC controller;
};

}  // namespace

TEST_F(LittleWindowTest, StateBeforeTheWindowExistsIsAppliedWhenItIsBuilt) {
  controller.recieveMessage(keyed(225, true));
  controller.recieveMessage(keyed(209, JsonValue::array({false, false, true, false})));
  controller.recieveMessage(keyed(212, false));
  EXPECT_FALSE(controller.isWindowLoaded());

  LittleWindowView* view = controller.window();
  EXPECT_FALSE(view->nameLabelCenter()->isHidden());
  EXPECT_EQ(view->nameLabelCenter()->text(), TCPublicUtil::localizedString("STR_ONHOLD_DESC_1"));
  EXPECT_TRUE(shows(view->micCIV(), "UnmuteMic"));
  EXPECT_TRUE(shows(view->cameraCIV(), "OpenCamera"));
  EXPECT_TRUE(view->videoView(0)->onHold());
  // Clear of the first tile's centred name in every layout that shows the tile, and inside the
  // window's width.
  for (auto layout : {&HXMoreLittleWC::_littleAction, &HXMoreLittleWC::_multiAction}) {
    (controller.*layout)();
    const QLabel* name = view->videoView(0)->stateLabel1();
    const QRect nameInWindow(name->mapTo(view, QPoint(0, 0)), name->size());
    for (const QLabel* line : {view->nameLabelCenter(), view->stateLabelCenter()}) {
      EXPECT_FALSE(line->geometry().intersects(nameInWindow));
      EXPECT_LE(line->fontMetrics()
                    .boundingRect(line->geometry(), Qt::TextWordWrap, line->text())
                    .width(),
                view->width());
    }
  }

  controller.recieveMessage(keyed(225, "0"));
  EXPECT_TRUE(view->nameLabelCenter()->isHidden());
  EXPECT_TRUE(view->cameraCIV()->isEnabled());
}

TEST_F(LittleWindowTest, ValuesOfTheWrongFormLeaveTheirMessageWithoutEffect) {
  controller.recieveMessage(keyed(224, JsonValue::array({"Ada", 3, 2})));
  EXPECT_EQ(controller.videoInfoName(), "Ada");
  EXPECT_EQ(controller.videoInfoMuteReason(), 3);
  EXPECT_EQ(controller.videoInfoLayoutState(), 2);
  const JsonValue badForms[] = {JsonValue::array({"Bob", 1}), JsonValue::array({1, 1, 1}),
                                JsonValue::array({"Bob", JsonValue::object(), 1}), "Bob"};
  for (const JsonValue& bad : badForms) controller.recieveMessage(keyed(224, bad));
  EXPECT_EQ(controller.videoInfoName(), "Ada");
  controller.recieveMessage(keyed(212, JsonValue::array({true})));
  EXPECT_FALSE(controller.videoCaptureRunning());
  controller.recieveMessage(keyed(223, "yes"));
  EXPECT_TRUE(controller.localView());
  // Another target's message is not ours.
  controller.recieveMessage(JsonValue{
      {"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", 223}, {"ActionValue", false}});
  EXPECT_TRUE(controller.localView());
  EXPECT_FALSE(controller.isWindowLoaded());
}

TEST_F(LittleWindowTest, CameraButtonSendsUnlessCapturingAndDisabled) {
  controller.window();
  controller.recieveMessage(keyed(212, true));
  controller.recieveMessage(keyed(213, true));
  controller._cameraAction();
  EXPECT_TRUE(sent.empty());
  controller.recieveMessage(keyed(212, false));
  controller._cameraAction();
  EXPECT_EQ(sentTypes(), std::vector<std::int64_t>{42});
}

TEST_F(LittleWindowTest, HostControlledMicrophoneShowsTheAlertAndSendsNothing) {
  LittleWindowView* view = controller.window();
  struct Row {
    bool muted, handUp;
    const char* hint;
  };
  const Row rows[] = {{true, false, "STR_MEETING_LITTLE_WINDOW_HINT"},
                      {false, true, "STR_MEETING_LITTLE_WINDOW_HINT"},
                      {false, false, "STR_MEETING_LITTLE_WINDOW_HINT2"}};
  view->show();
  auto* alert = view->findChild<LittleWindowAlert*>("HXMoreLittleMicAlert");
  ASSERT_NE(alert, nullptr);
  for (const Row& row : rows) {
    controller.recieveMessage(keyed(209, JsonValue::array({true, row.handUp, row.muted, false})));
    controller._micAction();
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(alert->isWindow() == false);  // the window's own, not a dialog
    EXPECT_EQ(alert->text(), TCPublicUtil::localizedString(row.hint));
    EXPECT_EQ(alert->button()->text(), TCPublicUtil::localizedString("STR_OK"));
    // Inside the window at every height (the mini bar's included), its text all on show.
    for (auto layout : {&HXMoreLittleWC::_miniAction, &HXMoreLittleWC::_littleAction}) {
      (controller.*layout)();
      EXPECT_TRUE(view->rect().contains(alert->geometry())) << alert->geometry().height();
      const QLabel* label = alert->messageLabel();
      const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), 10000),
                                                             Qt::TextWordWrap, label->text());
      EXPECT_LE(needed.height(), label->height());
      EXPECT_LE(alert->height(), needed.height() + 16);  // no more than its text and margins
    }
    QTest::mouseClick(alert->button(), Qt::LeftButton);
    EXPECT_FALSE(alert->isVisible());
  }
  EXPECT_TRUE(sent.empty());
  controller.recieveMessage(keyed(209, JsonValue::array({false, false, true, false})));
  controller._micAction();
  EXPECT_EQ(sentTypes(), std::vector<std::int64_t>{43});
}

TEST_F(LittleWindowTest, BigButtonHidesAndHandsTheVideosBack) {
  controller.show();
  controller._bigAction();
  EXPECT_FALSE(controller.platformWindow()->isVisible());
  EXPECT_EQ(sentTypes(), std::vector<std::int64_t>{49});
}

TEST_F(LittleWindowTest, LayoutsKeepTheTopLeftCornerAndFollowTheCount) {
  controller.show();
  const QPointF corner = controller.leftTopCorner();
  EXPECT_EQ(controller.platformWindow()->frame().height(), 171);
  writer.setVideoCount(3);
  tickAndSettle();
  EXPECT_EQ(controller.lastVideoCount(), 3);
  QRectF frame = controller.platformWindow()->frame();
  EXPECT_EQ(frame.size(), QSizeF(240, 481));
  EXPECT_EQ(QPointF(frame.left(), frame.top() + frame.height()), corner);

  controller._miniAction();
  EXPECT_EQ(controller.platformWindow()->frame().height(), 72);
  for (int slot = 0; slot < 4; ++slot) {
    EXPECT_TRUE(controller.window()->videoView(slot)->isHidden());
    EXPECT_FALSE(controller.window()->videoView(slot)->videoLayer()->isStarted());
  }
  controller.recieveMessage(JsonValue{{"ActionTarget", 5}, {"ActionType", 20}});
  EXPECT_EQ(controller.curLayoutType(), MoreLittleLayoutType::Multi);
  EXPECT_EQ(controller.platformWindow()->frame().height(), 481);
}

TEST_F(LittleWindowTest, LittleLayoutFollowsTheActiveSpeakerAtTheRefresh) {
  writer.setVideoCount(4);
  controller.show();
  tickAndSettle();
  controller._littleAction();
  LittleWindowView* view = controller.window();
  EXPECT_FALSE(view->videoView(0)->isHidden());  // no speaker: tile 0
  writer.setFlags(2, {.isActiveSpeaker = true});
  writer.setName(2, "Grace");
  controller._onUIRefresh();
  EXPECT_TRUE(view->videoView(0)->isHidden());
  EXPECT_FALSE(view->videoView(2)->isHidden());
  EXPECT_EQ(view->videoView(2)->y(), 36);
  EXPECT_EQ(view->miniViewLabel()->text(),
            TCPublicUtil::localizedString("STR_LITTLE_WINDOW_SPEAKER_TITLE") + "Grace");
  EXPECT_TRUE(view->videoView(2)->isActiveSpeaker());
}

TEST_F(LittleWindowTest, TickHandsFramesAndStateToTheTiles) {
  writer.setVideoCount(2);
  writer.setName(1, "Linus");
  writer.setFlags(1, {.isAudioMute = true, .layoutState = 6});
  controller.show();
  for (int i = 0; i < 5; ++i) {
    writer.writeFrame(1, solidI420(320, 240, 81, 90, 240), 320, 240, 1);
    tickAndSettle();
  }
  HXVideoView* tile = controller.window()->videoView(1);
  const auto frame = tile->videoLayer()->latestFrame();
  ASSERT_TRUE(frame.buffer);
  EXPECT_EQ(frame.width, 320);
  EXPECT_EQ(frame.height, 240);
  EXPECT_EQ(frame.rotation, 1);
  EXPECT_EQ(tile->name(), "Linus");
  EXPECT_EQ(tile->layoutState(), 6);
  EXPECT_FALSE(controller.window()->videoView(0)->videoLayer()->latestFrame().buffer);
}

TEST_F(LittleWindowTest, SpeakerLineWithoutTheArea) {
  LittleWindowServices s = services();
  s.openArea = [] { return halvex::little_window::VideoAreaMapping{}; };
  HXMoreLittleWC noArea(s);
  noArea.window();
  noArea.tickForTests();  // nothing to read, nothing breaks
  EXPECT_EQ(noArea.activeSpeakerDisplayText(),
            TCPublicUtil::localizedString("STR_LITTLE_WINDOW_SPEAKER_TITLE") +
                TCPublicUtil::localizedString("STR_LITTLE_WINDOW_NO_SPEAKER_TITLE"));
}

TEST(LittleWindowPushToTalkGateTest, HoldOpensOnlyAClosedMicrophoneTheHostDoesNotControl) {
  struct Row {
    bool muteDisabled, refreshComplete, muted, opens;
  };
  // The same rule as the content bar's (microphone muted, last press answered), plus the host's
  // control of the microphone, which the floating window shows as an alert.
  const Row rows[] = {
      {false, true, true, true}, {false, true, false, false}, {false, false, true, false},
      {true, true, true, false}, {true, false, false, false},
  };
  for (const Row& row : rows)
    EXPECT_EQ(
        HXMoreLittleWC::canOpenMicBySpaceButton(row.muteDisabled, row.refreshComplete, row.muted),
        row.opens)
        << row.muteDisabled << row.refreshComplete << row.muted;
}

namespace {
class NullKeySource final : public HXPushToTalk::KeyHoldSource {
 public:
  void stopMonitor() override {}
};
}  // namespace

TEST_F(LittleWindowTest, SpaceHoldSendsTwiceAndWaitsForTheNextStateAfterAPress) {
  LittleWindowServices s = services();
  std::function<void(bool)> report;
  s.makeKeySource = [&report](std::function<void(bool)> r) {
    report = std::move(r);
    return std::make_unique<NullKeySource>();
  };
  HXMoreLittleWC window(s);
  window.recieveMessage(keyed(209, JsonValue::array({false, false, true, true})));
  ASSERT_TRUE(report);
  report(true);
  EXPECT_TRUE(window.pushToTalk()->spaceUnmuteView()->isShowing());
  report(false);
  EXPECT_FALSE(window.pushToTalk()->spaceUnmuteView()->isShowing());
  EXPECT_EQ(sentTypes(), (std::vector<std::int64_t>{43, 43}));

  // Before the main client answers those presses, a hold does nothing.
  report(true);
  report(false);
  EXPECT_EQ(sent.size(), 2u);
  // An unmuted microphone is never "temporarily unmuted".
  window.recieveMessage(keyed(209, JsonValue::array({false, false, false, true})));
  report(true);
  report(false);
  EXPECT_EQ(sent.size(), 2u);
  // Not allowed any more: the monitor stops and the overlay goes.
  window.recieveMessage(keyed(209, JsonValue::array({false, false, true, false})));
  EXPECT_FALSE(window.pushToTalk()->isMonitoring());
  EXPECT_EQ(window.pushToTalk()->spaceUnmuteView(), nullptr);
}

TEST_F(LittleWindowTest, TooltipsFollowTheStateAndStayInsideTheWindow) {
  LittleWindowView* view = controller.window();
  HXToolTipView* tip = view->tooltipView();
  halvex::test::pointerEnter(view->micCIV());
  EXPECT_FALSE(tip->isHidden());
  EXPECT_EQ(tip->mToopTip(),
            TCPublicUtil::localizedString("STR_MORELITTLEWINDOW_MUTE_LOCAL_AUDIO"));
  EXPECT_LE(tip->geometry().right(), view->width() - 1);
  EXPECT_GE(tip->y(), view->toolbarView()->geometry().bottom());
  halvex::test::pointerLeave(view->micCIV());
  EXPECT_TRUE(tip->isHidden());

  controller.recieveMessage(keyed(209, JsonValue::array({false, false, true, false})));
  controller.recieveMessage(keyed(212, true));
  halvex::test::pointerEnter(view->micCIV());
  EXPECT_EQ(tip->mToopTip(),
            TCPublicUtil::localizedString("STR_MORELITTLEWINDOW_UNMUTE_LOCAL_AUDIO"));
  halvex::test::pointerEnter(view->cameraCIV());
  EXPECT_EQ(tip->mToopTip(),
            TCPublicUtil::localizedString("STR_MORELITTLEWINDOW_MUTE_LOCAL_VIDEO"));
  halvex::test::pointerEnter(view->miniTool());
  EXPECT_EQ(tip->mToopTip(), TCPublicUtil::localizedString("STR_MORELITTLEWINDOW_MINI_WINDOW"));
  EXPECT_EQ(tip->x(), view->miniTool()->mapTo(view, QPoint(0, 0)).x());
}

TEST_F(LittleWindowTest, TheToolbarShowsWhileThePointerIsOverTheWindowAtEveryHeight) {
  writer.setVideoCount(4);
  controller.show();
  tickAndSettle();
  LittleWindowView* view = controller.window();
  ASSERT_EQ(view->height(), 618);
  halvex::test::pointerEnter(view);
  EXPECT_FALSE(view->toolbarView()->isHidden());
  halvex::test::pointerLeave(view);
  EXPECT_TRUE(view->toolbarView()->isHidden());
}

namespace {

// Runs the event loop for `span` with nothing but the timer that ends it.
void idleFor(std::chrono::milliseconds span) {
  QEventLoop loop;
  QTimer::singleShot(span, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

// Shown, the window reads on its link's thread; shown without new frames it draws nothing; hidden
// it has no thread, no timer and wakes nobody.
TEST_F(LittleWindowTest, AHiddenWindowSleepsAndAWindowWithoutNewFramesDrawsNothing) {
  LittleWindowServices s = services();
  s.useDisplayLink = true;
  HXMoreLittleWC live(s);
  writer.setVideoCount(1);
  writer.setFlags(0, {.layoutState = 6});
  live.show();
  ASSERT_TRUE(live.isReading());
  for (int i = 0; i < 6; ++i) {
    writer.writeFrame(0, solidI420(320, 180, 81, 90, 240));
    halvex::test::pumpEventsFor(std::chrono::milliseconds(80));
  }
  TCRenderLayer* layer = live.window()->videoView(0)->videoLayer();
  ASSERT_TRUE(layer->latestFrame().buffer);
  const std::uint64_t drawn = layer->drawRequests();
  EXPECT_GE(drawn, 1u);
  halvex::test::pumpEventsFor(std::chrono::milliseconds(500));
  EXPECT_EQ(layer->drawRequests(), drawn) << "no new frame, no draw";

  live.hide();
  EXPECT_FALSE(live.isReading());
  idleFor(std::chrono::milliseconds(500));  // the tiles' 0.3 s updates already posted
  ASSERT_TRUE(halvex::test::otherThreadsAsleep());
  const auto before = halvex::test::sleepsByThread();
  idleFor(std::chrono::seconds(10));
  // The one wake-up is the timer that ends the wait (a thread that ends takes its count along).
  const auto after = halvex::test::sleepsByThread();
  EXPECT_LE(halvex::test::totalSleeps(after), halvex::test::totalSleeps(before) + 1)
      << halvex::test::threadsThatWoke(before, after);

  // Without an area there is nothing to read: shown, no thread ticks.
  s.openArea = [] { return halvex::little_window::VideoAreaMapping{}; };
  HXMoreLittleWC noArea(s);
  noArea.show();
  EXPECT_FALSE(noArea.isReading());
  noArea.hide();
}
