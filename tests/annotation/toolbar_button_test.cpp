#include <gtest/gtest.h>

#include <QCursor>

#include "annotation/hx_toobar_background_view.h"
#include "annotation/hx_toobar_button.h"
#include "kit/categories/hx_color.h"
#include "platform/runloop/clock.h"
#include "platform/runloop/run_loop.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "support/kit_events.h"
#include "support/test_pictures.h"

using halvex::test::pointerEnter;
using halvex::test::pointerLeave;
using halvex::test::solidPixmap;

namespace {

QColor shown(const HXToobarButton& button) {
  return button.shownImage().isNull() ? QColor() : button.shownImage().toImage().pixelColor(0, 0);
}

}  // namespace

TEST(HXToobarButtonTest, LookFollowsSelectionHoverAndBrightTitle) {
  HXToobarButton button;
  button.normalImage = solidPixmap(Qt::gray);
  button.hoverImage = solidPixmap(Qt::white);
  button.selectedImage = solidPixmap(Qt::blue);
  button.clickImage = solidPixmap(Qt::red);      // held only
  button.disableImage = solidPixmap(Qt::green);  // held only
  std::vector<bool> crossings;
  button.mouseEnterOrExitAction = [&](bool entered) { crossings.push_back(entered); };

  struct Row {
    const char* what;
    std::function<void()> step;
    QColor image;
    double captionAlpha;
  } rows[] = {
      {"normal", [&] { button.setSelected(false); }, Qt::gray, 0.3},
      {"hover", [&] { pointerEnter(&button); }, Qt::white, 0.3},
      {"hovered and selected keeps the selected look", [&] { button.setSelected(true); }, Qt::blue,
       0.9},
      {"selected, pointer gone", [&] { pointerLeave(&button); }, Qt::blue, 0.9},
      {"bright title without selection",
       [&] {
         button.setShowHighlighTitle(true);
         button.setSelected(false);
       },
       Qt::gray, 0.9},
  };
  for (const Row& row : rows) {
    row.step();
    EXPECT_EQ(shown(button), row.image) << row.what;
    EXPECT_NEAR(button.captionColor().alphaF(), row.captionAlpha, 0.01) << row.what;
    EXPECT_EQ(button.captionColor().red(), 255) << row.what;
  }
  EXPECT_EQ(crossings, (std::vector<bool>{true, false}));

  // Setting an image alone does not change the look.
  button.normalImage = solidPixmap(Qt::black);
  EXPECT_EQ(shown(button), QColor(Qt::gray));
  // Only YES moves the icon.
  const QRect full = button.imageFrame();
  button.setShowSmallImage(false);
  EXPECT_EQ(button.imageFrame(), full);
  button.setShowSmallImage(true);
  EXPECT_EQ(button.imageFrame().size(), QSize(36, 36));
  EXPECT_EQ(button.imageFrame().bottom(), button.height() - 20 - 1);
  EXPECT_EQ(button.captionFrame(), QRect(0, button.height() - 20, button.width(), 12));
}

TEST(HXToobarBackgroundViewTest, SendsOneMessageForEachCrossingOfTheToolbar) {
  halvex::platform::VirtualClock clock;
  halvex::platform::RunLoop::main().setClock(&clock);
  std::vector<JsonValue> sent;
  HXToobarBackgroundView view([&](const JsonValue& m) { sent.push_back(m); });
  view.resize(200, 60);
  auto* button = new HXToobarButton(&view);
  button->move(10, 0);
  view.show();
  QCursor::setPos(view.mapToGlobal(QPoint(100, 30)));
  pointerEnter(&view);
  pointerEnter(button);  // moving onto a button inside is no crossing of the toolbar
  pointerLeave(button);
  pointerLeave(&view);  // a grab taken elsewhere: the pointer is still inside
  EXPECT_EQ(sent.size(), 1u);
  // No other leave comes when it then really goes: its place is watched.
  QCursor::setPos(view.mapToGlobal(QPoint(100, 300)));
  clock.advance(std::chrono::milliseconds(250));
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(
      sent[0],
      (JsonValue{{kActionTarget, 3}, {kActionType, 13}, {kActionKey, 229}, {kActionValue, true}}));
  EXPECT_EQ(sent[1][kActionValue], false);

  // The toolbar stepping aside under the pointer (held reports) is no crossing; a pointer that
  // really left meanwhile is reported once at the end of the hold.
  QCursor::setPos(view.mapToGlobal(QPoint(100, 30)));
  pointerEnter(&view);
  sent.clear();
  view.holdHoverReports(true);
  pointerLeave(&view);
  pointerEnter(&view);
  pointerLeave(&view);
  view.holdHoverReports(false);
  EXPECT_TRUE(sent.empty());
  view.holdHoverReports(true);
  QCursor::setPos(view.mapToGlobal(QPoint(100, 300)));
  view.holdHoverReports(false);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0][kActionValue], false);
  halvex::platform::RunLoop::main().setClock(nullptr);
}
