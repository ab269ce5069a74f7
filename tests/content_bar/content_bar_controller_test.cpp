#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>

#include "content_bar/content_bar_edge_strip.h"
#include "content_bar/content_bar_view.h"
#include "content_bar/hx_sensitive_words_prompt_wc.h"
#include "content_bar_fixture.h"
#include "kit/buttons/hx_high_light_button.h"
#include "kit/buttons/toolbar_caption_layout.h"
#include "kit/menus/hx_recording_selection_view.h"
#include "kit/overlay/hx_space_unmute_view.h"
#include "platform/window/platform_window.h"
#include "shell/message/json_value.h"

using namespace std::chrono_literals;
using halvex::platform::RunLoop;

namespace halvex::test {
namespace {

using ContentBarTest = ContentBarFixture;

TEST_F(ContentBarTest, ShowSendsTheFourQueriesInOrderAndAnnounces) {
  bar->showContentBar();
  EXPECT_EQ(sentCodes(), (std::vector<std::string>{"14/232", "14/233", "14/240", "14/239"}));
  EXPECT_EQ(contentStates, std::vector<bool>{true});
  EXPECT_TRUE(bar->window()->isVisible());
  EXPECT_EQ(bar->state().currentShareStatus, 2);
  // The window covers the main display.
  EXPECT_EQ(bar->window()->geometry(), QRect(0, 0, 1440, 900));

  bar->hideContentBar();
  EXPECT_FALSE(bar->window()->isVisible());
  EXPECT_EQ(logs, std::vector<std::string>{"ContentBar hide!"});
  EXPECT_EQ(contentStates, (std::vector<bool>{true, false}));
}

TEST_F(ContentBarTest, StopSharePauseAndResume) {
  bar->showContentBar();
  value(202, 2);
  sent.clear();
  bar->_pauseAction();
  EXPECT_EQ(bar->state().currentShareStatus, 3);
  bar->_pauseAction();
  EXPECT_EQ(bar->state().currentShareStatus, 2);
  value(214, 4);
  bar->_pauseAction();  // paused without resume: nothing
  EXPECT_EQ(sentCodes(), (std::vector<std::string>{"30", "31"}));
  EXPECT_EQ(sent[0]["ActionValue"], 2);

  sent.clear();
  contentStates.clear();
  bar->stopSendContent();
  ASSERT_EQ(sentCodes(), std::vector<std::string>{"29"});
  EXPECT_EQ(sent[0]["ActionValue"], 2);
  EXPECT_FALSE(bar->window()->isVisible());
  EXPECT_EQ(contentStates, std::vector<bool>{false});
}

TEST_F(ContentBarTest, WhiteboardStatusLayout) {
  value(203, "987654321");
  value(202, 1);
  const auto& c = bar->view()->constraints;
  EXPECT_EQ(c.meetingNumberViewWidth, 150);
  EXPECT_EQ(c.statusBarContainerWidth, 260);
  EXPECT_TRUE(bar->view()->pauseBtn->isHidden());
  const auto status = bar->state().currentShareStatus;
  value(214, 3);
  EXPECT_EQ(bar->state().currentShareStatus, status);
  EXPECT_EQ(bar->view()->meetingNumberView->textString(), "987654321");
}

TEST_F(ContentBarTest, MeetingNumberIsPlainTextAndDrivesTheInviteRow) {
  value(203, "");
  EXPECT_TRUE(bar->view()->inviteLinkBtn->isHidden());
  EXPECT_EQ(bar->view()->constraints.inviteLinkBtnHeight, 0);
  value(203, "<b>12345678901</b>");
  EXPECT_FALSE(bar->view()->inviteLinkBtn->isHidden());
  value(214, 2);
  EXPECT_EQ(bar->view()->meetingNumberView->textString(), "<b>12345678901</b>");
  EXPECT_EQ(bar->view()->meetingNumberView->textStringLeftMargin(), 25);
  value(211, false);
  EXPECT_TRUE(bar->view()->inviteLinkBtn->isHidden());
}

TEST_F(ContentBarTest, LevelPollRunsWhileTheMicrophoneIsOpenOutsideContentOnly) {
  value(209, {false, false, false, false});
  sent.clear();
  clock.advance(300ms);
  EXPECT_EQ(sentCodes(), (std::vector<std::string>{"14/208", "14/208", "14/208"}));
  value(204, {true, false});
  sent.clear();
  clock.advance(1s);
  EXPECT_TRUE(sent.empty());
  value(209, {false, false, false, false});
  clock.advance(1s);
  EXPECT_TRUE(sent.empty());
}

TEST_F(ContentBarTest, LevelReadsNanAsZeroAndClampsForTheMeter) {
  value(209, {false, false, false, false});
  value(208, "nan");
  EXPECT_EQ(bar->view()->muteBtn->levelBarHeight(), 0);
  value(208, 1e30);
  EXPECT_EQ(bar->view()->muteBtn->levelBarHeight(), 16);
}

TEST_F(ContentBarTest, OutsideClickClosesTheMoreMenuAndMoreOpensItAgain) {
  bar->showContentBar();
  bar->more();
  EXPECT_FALSE(bar->view()->moreViews->isHidden());
  EXPECT_TRUE(bar->view()->moreChatTagView->isHidden());
  bar->outsideClick();
  EXPECT_TRUE(bar->view()->moreViews->isHidden());
  EXPECT_FALSE(bar->view()->moreBtnContainer->isHidden());
  bar->more();
  EXPECT_FALSE(bar->view()->moreViews->isHidden());
}

TEST_F(ContentBarTest, InputRegionFollowsTheVisibleParts) {
  bar->showContentBar();
  const QRegion closed = bar->view()->visibleRegion();
  EXPECT_TRUE(closed.contains(bar->view()->contentBarView->geometry().center()));
  EXPECT_FALSE(closed.contains(QPoint(5, 800)));
  bar->more();
  const QRect menu = bar->view()->moreBtnContainer->geometry();
  EXPECT_TRUE(bar->view()->visibleRegion().contains(menu.center()));
  EXPECT_FALSE(closed.contains(menu.center()));
  // Pushed up, only the strip at the top edge is on screen, and it takes input: the window stays.
  bar->placement().contentBarMovement(true);
  const QRegion up = bar->view()->visibleRegion();
  const QRect strip = up.boundingRect();
  EXPECT_EQ(strip.top(), 0);
  EXPECT_LE(strip.height(), 6);
  EXPECT_EQ(strip.left(), bar->view()->contentBarView->x());
  EXPECT_EQ(strip.width(), bar->view()->contentBarView->width());
  EXPECT_TRUE(bar->window()->isVisible());
  bar->placement().contentBarMovement(false);
  EXPECT_FALSE(bar->view()->visibleRegion().intersects(strip));
  // A hidden bar stays hidden, whatever it moves.
  bar->hideContentBar();
  bar->placement().contentBarMovement(false);
  bar->placement().contentBarMovement(false);
  EXPECT_FALSE(bar->window()->isVisible());
}

// The pointer arriving on the strip at the top edge, as the strip reports it.
void pointerAtTheTopEdge(ContentBarController& bar) {
  ContentBarView* view = bar.view();
  ASSERT_TRUE(
      view->visibleRegion().contains(QPoint(view->contentBarView->geometry().center().x(), 0)))
      << "nothing of the bar at the top edge";
  QEnterEvent enter(QPointF(10, 1), QPointF(10, 1), QPointF(10, 1));
  QCoreApplication::sendEvent(view->edgeStrip, &enter);
}

TEST_F(ContentBarTest, ThePointerAtTheTopEdgeBringsTheBarBackAfterEveryWayUp) {
  struct Way {
    const char* name;
    std::function<void()> pushUp;
  };
  const Way ways[] = {
      {"auto-hide", [this] { clock.advance(4s); }},
      {"dismiss control",
       [this] {
         bar->mouseMoved(bar->view()->topView);  // the pointer on the bar holds it
         bar->view()->dismissImageView->accessibilityPress();
       }},
      {"sharing warning",
       [this] {
         RunLoop::post([this] {
           // While the warning is up the bar stays up, whatever the pointer does.
           pointerAtTheTopEdge(*bar);
           EXPECT_EQ(bar->placement().topDistance(), -84);
           for (int i = 0; i < 5; ++i) clock.advance(1s);
           bar->promptWC()->okBtn()->click();
         });
         bar->recieveMessage({{"ActionTarget", 2}, {"ActionType", 61}});
       }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    bar->showContentBar();  // down, with a fresh countdown
    ASSERT_EQ(bar->placement().topDistance(), 10);
    way.pushUp();
    ASSERT_EQ(bar->placement().topDistance(), -84);
    // The window stays on screen with the strip, and the strip brings the bar down.
    EXPECT_TRUE(bar->window()->isVisible());
    pointerAtTheTopEdge(*bar);
    EXPECT_EQ(bar->placement().topDistance(), 10);
    EXPECT_TRUE(bar->view()->edgeStrip->isHidden());
    // As after any entry, it goes up again 4 s later unless the pointer stays on it.
    clock.advance(4s);
    EXPECT_EQ(bar->placement().topDistance(), -84);
  }
}

TEST_F(ContentBarTest, AStripAppearingUnderARestingPointerWaitsForAMove) {
  bar->showContentBar();
  ContentBarView* v = bar->view();
  QCursor::setPos(v->contentBarView->geometry().center().x(), 1);
  clock.advance(4s);
  ASSERT_EQ(bar->placement().topDistance(), -84);
  // The entry Qt reports for a strip shown under the pointer does not pull the bar down...
  QEnterEvent enter(QPointF(10, 1), QPointF(10, 1), QCursor::pos());
  QCoreApplication::sendEvent(v->edgeStrip, &enter);
  EXPECT_EQ(bar->placement().topDistance(), -84);
  // ...the pointer's first move does.
  QMouseEvent move(QEvent::MouseMove, QPointF(12, 1), QPointF(12, 1), QCursor::pos() + QPoint(2, 0),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(v->edgeStrip, &move);
  EXPECT_EQ(bar->placement().topDistance(), 10);
  QCursor::setPos(700, 700);
}

TEST_F(ContentBarTest, EveryCaptionFitsItsButtonWithRoomToItsNeighbours) {
  namespace caption = halvex::kit::toolbar_caption;
  ContentBarView* v = bar->view();
  const QFontMetricsF metrics(caption::font());
  // The longest captions the bar shows: every microphone state, both camera states, recording.
  const std::pair<int, JsonValue> states[] = {
      {209, JsonValue::array({true, false, true, false})},   // Raise Hand
      {209, JsonValue::array({true, true, true, false})},    // Lower Hand
      {209, JsonValue::array({true, false, false, false})},  // End Speaking
      {212, true},                                           // Stop Video
      {212, false},                                          // Start Video
      {206, JsonValue::array({true, false})},                // Stop Recording
      {201, JsonValue::array({true, "Manage Participants (12)"})},
  };
  for (const auto& [key, state] : states) {
    value(key, state);
    SCOPED_TRACE(state.dump());
    std::vector<std::pair<QRect, QString>> row = {
        {v->muteBtn->geometry(), v->muteBtn->captionText()},
        {v->cameraBtn->geometry(), v->cameraBtn->text()},
        {v->meetingManageBtn->geometry(), v->meetingManageBtn->text()},
        {v->shareBtn->geometry(), v->shareBtn->text()},
        {v->annotationBtn->geometry(), v->annotationBtn->text()},
        {v->recordBtn->geometry(), v->recordBtn->text()},
        {v->moreBtn->geometry(), v->moreBtn->text()}};
    for (std::size_t i = 0; i < row.size(); ++i) {
      const auto& [geometry, text] = row[i];
      if (geometry.width() == 0) continue;  // not shown
      const double textWidth = metrics.horizontalAdvance(text);
      EXPECT_GE(geometry.width(), textWidth + 2 * caption::kSidePadding) << text.toStdString();
      EXPECT_GE(geometry.width(), ContentBarView::kButtonWidth);
      if (i > 0 && row[i - 1].first.width() > 0) {
        EXPECT_LE(row[i - 1].first.right(), geometry.left()) << text.toStdString();
      }
    }
  }
  // A title from the main client of any length stops growing its button, and is cut visibly.
  value(201, {true, std::string(500, 'W')});
  EXPECT_EQ(v->meetingManageBtn->width(), ContentBarView::kButtonMaxWidth);
  EXPECT_TRUE(caption::shownCaption(v->meetingManageBtn->text(), v->meetingManageBtn->width())
                  .endsWith(QChar(0x2026)));
}

TEST_F(ContentBarTest, TipsHangBelowTheBarAndGoUpWithIt) {
  bar->showContentBar();
  value(233, "Encrypted");
  ContentBarView* v = bar->view();
  const int barBottom = v->contentBarView->geometry().bottom();
  // A bad network report while the bar is up shows nothing (no torn bubble at the top edge).
  bar->placement().contentBarMovement(true);
  value(232, 1);
  EXPECT_EQ(v->visibleRegion().boundingRect().bottom(), ContentBarEdgeStrip::kHeight - 1);
  EXPECT_FALSE(v->networkTipsView->isVisible());
  // Down again within the 5 s, the bubble shows, wholly below the bar, arrow under its icon.
  pointerAtTheTopEdge(*bar);
  const QRect tip = v->networkTipsView->geometry();
  EXPECT_TRUE(v->networkTipsView->isVisible());
  EXPECT_GT(tip.top(), v->contentBarView->geometry().bottom());
  EXPECT_EQ(v->contentBarView->geometry().bottom(), barBottom);
  EXPECT_NEAR(tip.left() + 16,
              v->networkLevelIcon->mapTo(v, v->networkLevelIcon->rect().center()).x(), 1);
  EXPECT_TRUE(v->visibleRegion().contains(tip.center()));
  // The lock tip, too: below the bar, clear of the microphone's caption.
  bar->mouseEntered(v->lockIcon);
  const QRect lock = v->lockTipsView->geometry();
  EXPECT_GT(lock.top(), barBottom);
  EXPECT_FALSE(lock.intersects(QRect(v->muteBtn->mapTo(v, QPoint(0, 0)), v->muteBtn->size())));
  EXPECT_TRUE(v->visibleRegion().contains(lock.center()));
}

TEST_F(ContentBarTest, RoundedCornersAreCutFromTheShape) {
  bar->showContentBar();
  bar->more();
  ContentBarView* v = bar->view();
  const QRegion region = v->visibleRegion();
  const QRect row = QRect(v->topView->mapTo(v, QPoint(0, 0)), v->topView->size());
  for (const QPoint corner : {row.topLeft(), row.topRight(), row.bottomLeft(), row.bottomRight()})
    EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
  EXPECT_TRUE(region.contains(row.topLeft() + QPoint(5, 0)));
  EXPECT_TRUE(region.contains(row.topLeft() + QPoint(0, 5)));
  // The menu's rounded bottom, too.
  const QRect hangup(v->hangupBtn->mapTo(v, QPoint(0, 0)), v->hangupBtn->size());
  EXPECT_FALSE(region.contains(hangup.bottomLeft()));
  EXPECT_TRUE(region.contains(hangup.center()));
}

TEST_F(ContentBarTest, MenuRowsCloseTheMenuAndSend) {
  struct Row {
    void (ContentBarController::*action)();
    const char* code;
    bool closesMenu;
  } rows[] = {{&ContentBarController::settings, "36", true},
              {&ContentBarController::keyboard, "37", true},
              {&ContentBarController::inviteLink, "38", true},
              {&ContentBarController::hangup, "39", true},
              {&ContentBarController::shareScreen, "33", false},
              {&ContentBarController::manageMeeting, "32", false},
              {&ContentBarController::turnCamera, "42", false}};
  for (const Row& r : rows) {
    if (bar->view()->moreViews->isHidden()) bar->more();
    sent.clear();
    (bar.get()->*r.action)();
    EXPECT_EQ(sentCodes(), std::vector<std::string>{r.code});
    EXPECT_EQ(bar->view()->moreViews->isHidden(), r.closesMenu);
  }
}

TEST_F(ContentBarTest, AnnotationActivatesAfterThreeSeconds) {
  value(202, 1);
  sent.clear();
  bar->_annotationAction();
  ASSERT_EQ(sentCodes(), std::vector<std::string>{"45"});
  EXPECT_EQ(sent[0]["ActionValue"], "shareWhiteboard");
  QCoreApplication::processEvents();  // the delayed work is posted first
  clock.advance(2900ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(activations, 0);
  clock.advance(200ms);
  QCoreApplication::processEvents();
  EXPECT_EQ(activations, 1);
}

TEST_F(ContentBarTest, ManageButtonWaitsForItsFirstTitle) {
  EXPECT_FALSE(bar->view()->meetingManageBtn->myEnabled());
  value(201, {true, "Manage (3)"});
  EXPECT_TRUE(bar->view()->meetingManageBtn->myEnabled());
  EXPECT_EQ(bar->view()->meetingManageBtn->text(), "Manage (3)");
  value(200, 10000);
  EXPECT_EQ(bar->view()->participantsNumberLabel->text(), "9999+");
}

// --- Push-to-talk through the bar ---

TEST_F(ContentBarTest, HoldSpaceWhileMutedSendsTwice) {
  value(209, {false, false, true, true});
  ASSERT_TRUE(keyReport);
  sent.clear();
  keyReport(true);
  EXPECT_TRUE(bar->pushToTalk().spaceUnmuteView()->isShowing());
  keyReport(false);
  EXPECT_EQ(sentCodes(), (std::vector<std::string>{"43", "43"}));
  EXPECT_FALSE(bar->pushToTalk().spaceUnmuteView()->isShowing());
}

TEST_F(ContentBarTest, SpaceIsRefusedWhenTheBarSaysSo) {
  struct Row {
    const char* name;
    JsonValue micStatus;
    bool contentOnly;
    bool clickFirst;
  } rows[] = {
      {"microphone open", {false, false, false, true}, false, false},
      {"host controls it", {true, false, true, true}, false, false},
      {"content-only hides the button", {false, false, true, true}, true, false},
      {"right after a click, before the next state", {false, false, true, true}, false, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    value(204, {r.contentOnly, false});
    value(209, r.micStatus);
    if (r.clickFirst) bar->muteBtnClick();
    sent.clear();
    ASSERT_TRUE(keyReport);
    keyReport(true);
    keyReport(false);
    EXPECT_EQ(sent.size(), 0u);
  }
}

TEST_F(ContentBarTest, ReleaseInsideTheFirstSendStillSendsTheSecond) {
  value(209, {false, false, true, true});
  sent.clear();
  duringSend = [this] { keyReport(false); };
  keyReport(true);
  EXPECT_EQ(sentCodes(), (std::vector<std::string>{"43", "43"}));
  EXPECT_FALSE(bar->pushToTalk().spaceUnmuteView()->isShowing());
}

TEST_F(ContentBarTest, SpaceNotAllowedDropsTheMonitorAndOverlay) {
  value(209, {false, false, true, true});
  EXPECT_TRUE(bar->pushToTalk().isMonitoring());
  value(209, {false, false, true, false});
  EXPECT_FALSE(bar->pushToTalk().isMonitoring());
  EXPECT_EQ(bar->pushToTalk().spaceUnmuteView(), nullptr);
}

// --- Recording ---

TEST_F(ContentBarTest, RecordingPopupStates) {
  HXToolbarButton* record = bar->view()->recordBtn;
  // The caption is drawn whole: the button is as wide as it, and the next control starts after.
  const auto captionFits = [&] {
    return record->width() >= QFontMetricsF(record->font()).horizontalAdvance(record->text()) &&
           record->geometry().right() < bar->view()->recordControlBtn->x() + 1;
  };
  value(206, {true, false});
  EXPECT_EQ(record->text(), "Stop Recording");
  EXPECT_TRUE(captionFits()) << record->width();
  EXPECT_TRUE(record->myEnabled());
  value(206, {false, true});
  EXPECT_EQ(record->text(), "Record");
  EXPECT_FALSE(record->myEnabled());
  value(206, {false, false});

  // Without local recording the button sends the cloud message at once.
  sent.clear();
  bar->record();
  EXPECT_EQ(sentCodes(), std::vector<std::string>{"34"});
  EXPECT_FALSE(sent[0].contains("ActionValue"));

  value(240, true);
  ASSERT_NE(bar->view()->recordingSelectionView, nullptr);
  EXPECT_TRUE(bar->view()->recordingSelectionView->isHidden());
  bar->record();
  EXPECT_TRUE(bar->isRecordingSelectionViewVisible());
  EXPECT_TRUE(bar->view()->visibleRegion().contains(
      bar->view()->recordingSelectionView->geometry().center()));
  bar->record();
  EXPECT_FALSE(bar->isRecordingSelectionViewVisible());

  // 239 with local running gives the stop look though 206 said not by myself.
  value(239, 16 | 4);
  EXPECT_EQ(record->text(), "Stop Recording");
  value(239, 32 | 4);
  EXPECT_EQ(record->text(), "Record");

  // A local start chosen in the pop-up: hidden, 35 with the menu's new state, stop look.
  bar->record();
  sent.clear();
  bar->view()->recordingSelectionView->_localRecordingDidClicked();
  EXPECT_FALSE(bar->isRecordingSelectionViewVisible());
  ASSERT_EQ(sentCodes(), std::vector<std::string>{"35"});
  EXPECT_EQ(sent[0]["ActionValue"], 20);
  EXPECT_EQ(record->text(), "Stop Recording");
  EXPECT_TRUE(captionFits()) << record->width();

  // The bar going up hides the pop-up.
  bar->record();
  bar->placement().contentBarMovement(false);
  EXPECT_FALSE(bar->isRecordingSelectionViewVisible());
}

TEST_F(ContentBarTest, ContentOnlySharePaddingFollowsRecording) {
  value(204, {true, false});
  value(206, {false, false});
  EXPECT_EQ(bar->view()->constraints.shareBtnPaddingRight, 80);
  value(206, {true, false});
  EXPECT_EQ(bar->view()->constraints.shareBtnPaddingRight, 220);
}

// --- Network and chat ---

TEST_F(ContentBarTest, NetworkTipHidesFiveSecondsAfterTheLatestBadLevel) {
  value(232, 1);
  EXPECT_FALSE(bar->view()->networkTipsView->isHidden());
  clock.advance(3s);
  value(232, 1);
  clock.advance(3s);
  EXPECT_FALSE(bar->view()->networkTipsView->isHidden());
  clock.advance(2s);
  EXPECT_TRUE(bar->view()->networkTipsView->isHidden());
  value(232, 7);
  EXPECT_TRUE(bar->view()->networkTipsView->isHidden());
  bar->mouseEntered(bar->view()->networkLevelIcon);
  EXPECT_EQ(bar->view()->networkTipsView->getLevelText(), "Your network connection is good");
}

// --- The sharing warning's modal run ---

TEST_F(ContentBarTest, WarningRunsModallyHoldsTimersAndEndsAtOk) {
  bar->showContentBar();
  value(209, {false, false, false, false});  // the level poll runs
  sent.clear();
  std::vector<QString> titles;
  std::vector<bool> enabled;
  bool routedInside = false;
  RunLoop::post([&] {
    HXSensitiveWordsPromptWC* wc = bar->promptWC();
    ASSERT_NE(wc, nullptr);
    EXPECT_EQ(bar->placement().topDistance(), -84);
    for (int s = 0; s <= 5; ++s) {
      titles.push_back(wc->okBtn()->text());
      enabled.push_back(wc->okBtn()->myEnable());
      clock.advance(1s);
    }
    // Messages are still routed while the warning is up; a second 61 returns at once.
    value(200, 5);
    // A second request returns at once (no nested modal run) and leaves the warning as it is.
    bar->recieveMessage({{"ActionTarget", 2}, {"ActionType", 61}});
    EXPECT_TRUE(wc->prompt());
    EXPECT_TRUE(wc->okBtn()->myEnable());
    routedInside = bar->state().participantsNumber == 5;
    wc->okBtn()->click();
  });
  bar->recieveMessage({{"ActionTarget", 2}, {"ActionType", 61}});
  EXPECT_TRUE(routedInside);
  EXPECT_EQ(titles, (std::vector<QString>{"知道了(5s)", "知道了(4s)", "知道了(3s)", "知道了(2s)",
                                          "知道了(1s)", "知道了"}));
  EXPECT_EQ(enabled, (std::vector<bool>{false, false, false, false, false, true}));
  // The poll was held during the modal run: nothing went out, then it fires once.
  EXPECT_TRUE(sent.empty());
  RunLoop::main().processTimers();
  EXPECT_EQ(sentCodes(), std::vector<std::string>{"14/208"});
  EXPECT_FALSE(bar->promptWC()->prompt());
}

TEST_F(ContentBarTest, ClosePromptWithoutAWarningDoesNothingAndAnEarlyCloseLetsTheTimerRunOut) {
  auto wc = HXSensitiveWordsPromptWC::loadWindow();
  wc->closePrompt();
  EXPECT_FALSE(wc->prompt());
  RunLoop::post([&] {
    clock.advance(1s);
    clock.advance(1s);
    wc->closePrompt();  // within the count-down
  });
  wc->promptFrom(nullptr);
  EXPECT_FALSE(wc->prompt());
  EXPECT_EQ(wc->okBtn()->text(), "知道了(3s)");
  for (int i = 0; i < 3; ++i) clock.advance(1s);
  EXPECT_EQ(wc->okBtn()->text(), "知道了");
  EXPECT_TRUE(wc->okBtn()->myEnable());
}

TEST_F(ContentBarTest, TheWarningCardIsBorderedSoItStandsOutOnWhite) {
  auto wc = HXSensitiveWordsPromptWC::loadWindow();
  const QImage card = wc->window()->grab().toImage();
  ASSERT_FALSE(card.isNull());
  const int middle = card.width() / 2;
  // Its edge is darker than white all round; inside, the card is white.
  for (const QPoint edge :
       {QPoint(middle, 0), QPoint(middle, card.height() - 1), QPoint(0, card.height() / 2),
        QPoint(card.width() - 1, card.height() / 2)}) {
    const QColor pixel = card.pixelColor(edge);
    EXPECT_EQ(pixel.alpha(), 255);
    EXPECT_LT(qGray(pixel.rgb()), 220) << edge.x() << "," << edge.y();
  }
  EXPECT_EQ(card.pixelColor(middle, 3), QColor(Qt::white));
}

TEST_F(ContentBarTest, HideClosesTheWarning) {
  bar->showContentBar();
  RunLoop::post([&] { bar->hideContentBar(); });
  bar->recieveMessage({{"ActionTarget", 2}, {"ActionType", 61}});
  EXPECT_FALSE(bar->promptWC()->prompt());
  EXPECT_FALSE(bar->promptWC()->isModalRunning());
}

}  // namespace
}  // namespace halvex::test

namespace halvex::test {
namespace {

using ContentBarScreensTest = ContentBarFixture;

TEST_F(ContentBarScreensTest, TheBarFollowsTheScreens) {
  bar->showContentBar();
  auto barOnScreen = [&](QRect screen) {
    const QRect window = bar->window()->geometry();
    const QRect barRect = bar->view()->contentBarView->geometry().translated(window.topLeft());
    return window == screen && screen.contains(barRect);
  };
  ASSERT_TRUE(barOnScreen(QRect(0, 0, 1440, 900)));

  // A resolution change of the main display refits the window.
  screens->layouts = {screenLayout(1, QRect(0, 0, 1920, 1080), true)};
  emit platform::ScreenList::instance().screensChanged();
  EXPECT_TRUE(barOnScreen(QRect(0, 0, 1920, 1080)));

  // A display added to the left, the main display no longer at the root's origin: the window
  // stays on the display it covers, and a reset puts it at that display's origin.
  screens->layouts = {screenLayout(2, QRect(0, 0, 1280, 1024), false),
                      screenLayout(1, QRect(1280, 0, 1920, 1080), true)};
  emit platform::ScreenList::instance().screensChanged();
  EXPECT_TRUE(barOnScreen(QRect(1280, 0, 1920, 1080)));
  bar->window()->move(1400, 40);               // dragged away
  bar->placement().contentBarMovement(true);   // up, and back at the origin
  bar->placement().contentBarMovement(false);  // and down again
  EXPECT_TRUE(barOnScreen(QRect(1280, 0, 1920, 1080)));

  // The display it covers goes away: the main display takes it.
  screens->layouts = {screenLayout(2, QRect(0, 0, 1280, 1024), true)};
  emit platform::ScreenList::instance().screensChanged();
  EXPECT_TRUE(barOnScreen(QRect(0, 0, 1280, 1024)));
}

}  // namespace
}  // namespace halvex::test
