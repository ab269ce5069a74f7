// The bar on a desktop as a user meets it: openbox, with and without a compositing manager, an
// application window filling the display beneath. Every check looks at the root's pixels.
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <memory>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_edge_strip.h"
#include "content_bar/content_bar_view.h"
#include "content_bar/hx_sensitive_words_prompt_wc.h"
#include "kit/buttons/hx_high_light_button.h"
#include "kit/buttons/toolbar_caption_layout.h"
#include "platform/runloop/clock.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using namespace std::chrono_literals;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

const QColor kApplicationColour(250, 250, 250);  // a white application, the hardest backdrop
const QColor kControlRow(36, 41, 54);
const QPoint kBelowTheBar(700, 600);  // where the pointer rests, far from the bar

// The application being shared: a plain window filling the display.
class Application : public QWidget {
 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), kApplicationColour); }
};

QImage grabRoot(const QRect& area) {
  return QGuiApplication::primaryScreen()
      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
      .toImage();
}

QColor rootPixel(QPoint at) { return QColor(grabRoot(QRect(at, QSize(1, 1))).pixel(0, 0)); }

bool near(const QColor& a, const QColor& b, int tolerance = 12) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

// Runs each test under openbox, without and with xcompmgr.
class ContentBarDesktopXTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(true, GetParam())));
    RunLoop::main().setClock(&clock);
    application = std::make_unique<Application>();
    application->setGeometry(QGuiApplication::primaryScreen()->geometry());
    ASSERT_TRUE(halvex::test::showManaged(probe, *application));
    application->activateWindow();
    // Every check below reads the application through the bar's gaps.
    ASSERT_TRUE(waitUntil([&] { return near(rootPixel(kBelowTheBar), kApplicationColour); }))
        << "the application is not on the screen";

    ContentBarController::Services services;
    services.send = [](const JsonValue&) {};
    services.sendLog = [](const std::string&) {};
    bar = std::make_unique<ContentBarController>(std::move(services));
    bar->showContentBar();
    QCursor::setPos(kBelowTheBar);
    // Where the bar shows while it is down, and where its strip is while it is up.
    rowPoint_ = onRoot(view()->topView, QPoint(4, 6));
    topEdge_ = QPoint(onRoot(view()->contentBarView, view()->contentBarView->rect().center()).x(),
                      bar->window()->geometry().top());
    ASSERT_TRUE(waitUntil([&] { return barShows(); }));
  }
  void TearDown() override {
    bar.reset();
    application.reset();
    RunLoop::main().setClock(nullptr);
  }

  ContentBarView* view() const { return bar->view(); }
  // Root position of a point of the view (the window covers the display from its origin).
  QPoint onRoot(const QWidget* part, QPoint local) const {
    return part->mapTo(bar->window(), local) + bar->window()->geometry().topLeft();
  }
  bool barShows() { return near(rootPixel(rowPoint_), kControlRow); }
  // Out of sight, a strip in the row's colour at the top edge (and nothing of the bar below it).
  bool onlyTheStripShows() {
    return near(rootPixel(rowPoint_), kApplicationColour) && near(rootPixel(topEdge_), kControlRow);
  }
  // The pointer comes from the middle of the display up to the top edge, as a user moves it.
  void pointerToTheTopEdge() {
    QCursor::setPos(topEdge_ + QPoint(0, 300));
    pumpEventsFor(100ms);
    for (int y = 200; y >= 0; y -= 50) {
      QCursor::setPos(topEdge_ + QPoint(0, y));
      pumpEventsFor(20ms);
    }
  }

  // A point of the control row left of its first button, where only the row's colour shows
  // while the bar is down; the middle of the top edge, where its strip is while it is up.
  QPoint rowPoint_;
  QPoint topEdge_;
  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  VirtualClock clock;
  std::unique_ptr<Application> application;
  std::unique_ptr<ContentBarController> bar;
};

std::string desktopName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "OpenboxWithCompositor" : "Openbox";
}

INSTANTIATE_TEST_SUITE_P(X, ContentBarDesktopXTest, ::testing::Bool(), desktopName);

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
  QCursor::setPos(kBelowTheBar);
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
  const QImage below = grabRoot(QRect(icon.x() - 20, ContentBarEdgeStrip::kHeight + 1, 240, 40));
  for (int y = 0; y < below.height(); ++y)
    for (int x = 0; x < below.width(); ++x)
      ASSERT_TRUE(near(QColor(below.pixel(x, y)), kApplicationColour)) << x << "," << y;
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
  QCursor::setPos(kBelowTheBar);
  pumpEventsFor(400ms);
  ContentBarView* v = view();
  const QRect rowOnRoot(onRoot(v->topView, QPoint(0, 0)), v->topView->size());
  const QImage row = grabRoot(rowOnRoot);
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
    const QImage square = grabRoot(QRect(at, QSize(corner, corner)));
    for (int y = 0; y < corner; ++y)
      for (int x = 0; x < corner; ++x) {
        const QColor pixel(square.pixel(x, y));
        EXPECT_GT(std::max({pixel.red(), pixel.green(), pixel.blue()}), 16)
            << "black at " << at.x() + x << "," << at.y() + y;
      }
  }
}

TEST_P(ContentBarDesktopXTest, TheLockTooltipShowsWhileAnotherApplicationIsActive) {
  ASSERT_NE(probe.activeWindow().value_or(0), 0u);
  const QPoint lock = onRoot(view()->lockIcon, view()->lockIcon->rect().center());
  // Qt puts a tooltip just below and right of the pointer, over the bar's control row.
  const QRect under(lock + QPoint(2, 12), QSize(48, 14));
  const QImage before = grabRoot(under);
  auto changedPixels = [&] {
    const QImage now = grabRoot(under);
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
