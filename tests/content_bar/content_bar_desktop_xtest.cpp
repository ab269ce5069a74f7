// The bar on the desktops a presenter has: openbox and metacity, with and without compositing,
// another client's focused full-screen application beneath (support/desktop.h). Every check looks
// at the root's pixels.
#include <QCursor>
#include <QImage>
#include <QWidget>
#include <algorithm>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_desktop_fixture.h"
#include "content_bar/content_bar_edge_strip.h"
#include "content_bar/content_bar_view.h"
#include "content_bar/hx_sensitive_words_prompt_wc.h"
#include "kit/buttons/hx_high_light_button.h"
#include "kit/buttons/toolbar_caption_layout.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using halvex::platform::RunLoop;
using halvex::test::nearColour;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

class ContentBarDesktopXTest : public halvex::test::ContentBarOnDesktopXTest {};

INSTANTIATE_TEST_SUITE_P(X, ContentBarDesktopXTest,
                         ::testing::ValuesIn(halvex::test::realisticDesktops()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

TEST_P(ContentBarDesktopXTest, ThePointerAtTheTopEdgeBringsTheBarBackAfterEveryWayUp) {
  // The auto-hide: up after 4 s, only its strip left at the top edge.
  clock.advance(4s);
  ASSERT_TRUE(waitUntil([&] { return onlyTheStripShows(); })) << "not up after 4 s";
  pointerToTheTopEdge();
  EXPECT_TRUE(waitUntil([&] { return barShows(); })) << "not back after the auto-hide";

  // The dismiss control.
  HXClickableImageView* dismiss = view()->dismissImageView;
  probe.click(onRoot(dismiss, dismiss->rect().center()));
  ASSERT_TRUE(waitUntil([&] { return onlyTheStripShows(); })) << "the dismiss control did nothing";
  QCursor::setPos(restingPoint());
  pointerToTheTopEdge();
  EXPECT_TRUE(waitUntil([&] { return barShows(); })) << "not back after the dismiss control";

  // A sharing warning: up while it runs, back once it is answered.
  bool upDuringWarning = false;
  RunLoop::post([&] {
    HXSensitiveWordsPromptWC* wc = bar->promptWC();
    upDuringWarning = waitUntil([&] { return onlyTheStripShows(); });
    for (int i = 0; i < 5; ++i) clock.advance(1s);
    const QPoint ok = wc->okBtn()->mapToGlobal(wc->okBtn()->rect().center());
    if (!waitUntil([&] {
          if (wc->prompt()) probe.click(ok);
          return !wc->prompt();
        }))
      wc->closePrompt();
  });
  bar->recieveMessage({{"ActionTarget", 2}, {"ActionType", 61}});
  EXPECT_TRUE(upDuringWarning);
  pointerToTheTopEdge();
  EXPECT_TRUE(waitUntil([&] { return barShows(); })) << "not back after the sharing warning";
}

TEST_P(ContentBarDesktopXTest, ABadNetworkWhileUpShowsNothingTornAtTheTopEdge) {
  clock.advance(4s);
  ASSERT_TRUE(waitUntil([&] { return onlyTheStripShows(); }));
  bar->recieveMessage(
      {{"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", 232}, {"ActionValue", 1}});
  pumpEventsFor(300ms);
  // Below the strip, where the bubble's lower half would hang, the application shows whole.
  const QPoint icon = onRoot(view()->networkLevelIcon, view()->networkLevelIcon->rect().center());
  const QImage below =
      desktop.grabRoot(QRect(icon.x() - 20, ContentBarEdgeStrip::kHeight + 1, 240, 40));
  for (int y = 0; y < below.height(); ++y)
    for (int x = 0; x < below.width(); ++x)
      ASSERT_TRUE(nearColour(QColor(below.pixel(x, y)), desktop.applicationColour()))
          << x << "," << y;
}

// The caption pixels of a button: rows (from the button's top) of the caption's line, with the
// count of text pixels in each, and its leftmost and rightmost text columns (root x).
struct CaptionInk {
  std::vector<int> rowCounts;
  int left = 1 << 20;
  int right = -1;
  // The columns of the caption (root x) that hold text.
  std::vector<bool> columns;
  int firstColumn = 0;
};

CaptionInk captionInk(const QImage& row, const QRect& button, const QRect& band) {
  CaptionInk ink;
  ink.firstColumn = button.left();
  ink.columns.assign(std::size_t(button.width()), false);
  for (int y = band.top(); y <= band.bottom(); ++y) {
    int count = 0;
    for (int x = button.left(); x <= button.right(); ++x) {
      // Light text on the dark row.
      if (qGray(row.pixel(x, y)) < 110) continue;
      ++count;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.columns[std::size_t(x - button.left())] = true;
    }
    ink.rowCounts.push_back(count);
  }
  return ink;
}

// The caption's base line: its lowest row that holds a good part of the text (descenders hold
// little).
int baseline(const CaptionInk& ink) {
  const int most = *std::max_element(ink.rowCounts.begin(), ink.rowCounts.end());
  for (int i = int(ink.rowCounts.size()) - 1; i >= 0; --i)
    if (ink.rowCounts[std::size_t(i)] * 10 >= most * 3) return i;
  return -1;
}

// The widest run of empty columns inside the caption (between its words).
int widestInnerGap(const CaptionInk& ink) {
  int widest = 0, run = 0;
  for (int x = ink.left; x <= ink.right; ++x) {
    if (ink.columns[std::size_t(x - ink.firstColumn)]) {
      widest = std::max(widest, run);
      run = 0;
    } else {
      ++run;
    }
  }
  return widest;
}

TEST_P(ContentBarDesktopXTest, CaptionsShareOneLineAndNeverRunTogether) {
  auto value = [&](int key, JsonValue v) {
    bar->recieveMessage(
        {{"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", key}, {"ActionValue", v}});
  };
  // "Lower Hand", "Stop Video", "Participants": the captions that ran together.
  value(209, {true, true, true, false});
  value(212, true);
  value(201, {true, "Participants"});
  value(215, true);
  QCursor::setPos(restingPoint());
  pumpEventsFor(400ms);
  ContentBarView* v = view();
  const QRect rowOnRoot(onRoot(v->topView, QPoint(0, 0)), v->topView->size());
  const QImage row = desktop.grabRoot(rowOnRoot);
  // Where the captions' line is (the layout says; the pixels are what is checked).
  const QRectF line =
      halvex::kit::toolbar_caption::place(v->muteBtn->size(), QSizeF(24, 24)).caption;
  const QWidget* buttons[] = {v->muteBtn,       v->cameraBtn, v->meetingManageBtn, v->shareBtn,
                              v->annotationBtn, v->recordBtn, v->moreBtn};
  std::vector<CaptionInk> inks;
  for (const QWidget* button : buttons) {
    const QRect inRow(button->mapTo(v->topView, QPoint(0, 0)), button->size());
    const QRect band(0, inRow.top() + int(line.top()) - 2, 0, int(line.height()) + 4);
    inks.push_back(captionInk(row, inRow, band));
    ASSERT_GE(inks.back().right, 0) << button->objectName().toStdString() << " shows no caption";
  }
  // One base line for all, the microphone's included.
  for (std::size_t i = 1; i < inks.size(); ++i)
    EXPECT_EQ(baseline(inks[i]), baseline(inks[0])) << buttons[i]->objectName().toStdString();
  // Neighbouring captions further apart than the words of one caption ("Lower Hand").
  const int wordGap = widestInnerGap(inks[0]);
  ASSERT_GT(wordGap, 0);
  for (std::size_t i = 1; i < inks.size(); ++i)
    EXPECT_GT(inks[i].left - inks[i - 1].right - 1, wordGap)
        << buttons[i - 1]->objectName().toStdString() << " and "
        << buttons[i]->objectName().toStdString();
}

TEST_P(ContentBarDesktopXTest, RoundedCornersShowNoBlackPixels) {
  // The dismiss control hovered: its light fill reaches into the row's rounded corners.
  HXClickableImageView* dismiss = view()->dismissImageView;
  QCursor::setPos(onRoot(dismiss, dismiss->rect().center()));
  pumpEventsFor(300ms);
  const QRect rowOnRoot(onRoot(view()->topView, QPoint(0, 0)), view()->topView->size());
  const int corner = 6;
  for (const QPoint at : {rowOnRoot.topLeft(), rowOnRoot.topRight() - QPoint(corner - 1, 0),
                          rowOnRoot.bottomLeft() - QPoint(0, corner - 1),
                          rowOnRoot.bottomRight() - QPoint(corner - 1, corner - 1)}) {
    const QImage square = desktop.grabRoot(QRect(at, QSize(corner, corner)));
    for (int y = 0; y < corner; ++y)
      for (int x = 0; x < corner; ++x) {
        const QColor pixel(square.pixel(x, y));
        EXPECT_GT(std::max({pixel.red(), pixel.green(), pixel.blue()}), 16)
            << "black at " << at.x() + x << "," << at.y() + y;
      }
  }
}

TEST_P(ContentBarDesktopXTest, TheLockTooltipShowsWhileAnotherApplicationIsActive) {
  // Another client's window is the active one, and the bar has not taken the focus from it.
  ASSERT_TRUE(desktop.applicationActive());
  const QPoint lock = onRoot(view()->lockIcon, view()->lockIcon->rect().center());
  // Qt puts a tooltip just below and right of the pointer, over the bar's control row.
  const QRect under(lock + QPoint(2, 12), QSize(48, 14));
  const QImage before = desktop.grabRoot(under);
  auto changedPixels = [&] {
    const QImage now = desktop.grabRoot(under);
    int changed = 0;
    for (int y = 0; y < now.height(); ++y)
      for (int x = 0; x < now.width(); ++x)
        changed += std::abs(qGray(now.pixel(x, y)) - qGray(before.pixel(x, y))) > 60 ? 1 : 0;
    return changed;
  };
  QCursor::setPos(lock - QPoint(30, 0));
  pumpEventsFor(100ms);
  QCursor::setPos(lock);
  EXPECT_TRUE(waitUntil([&] { return changedPixels() > 60; }, 4s)) << "no tooltip";
}

}  // namespace
