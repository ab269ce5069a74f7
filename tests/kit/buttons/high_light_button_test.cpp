#include <gtest/gtest.h>

#include <QImage>
#include <QSignalSpy>

#include "kit/buttons/hx_high_light_button.h"
#include "support/kit_events.h"

using namespace halvex::test;
using Fill = HXHighLightButtonCell::Fill;

namespace {

QImage renderButton(QWidget& w) {
  QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w.render(&image);
  return image;
}

class RightClickProbe : public QObject, public HXHighLightButtonDelegate {
 public:
  void rightBtnClick(QMouseEvent*, HXHighLightButton* button) override { last = button; }
  HXHighLightButton* last = nullptr;
};

}  // namespace

TEST(HXHighLightButtonTest, FillPrecedence) {
  struct Row {
    bool needHover, entered, myEnable, pressed;
    Fill fill;
  };
  const Row rows[] = {
      {false, false, true, false, Fill::Normal}, {false, true, true, false, Fill::Normal},
      {true, true, true, false, Fill::Hovered},  {true, true, false, false, Fill::Disabled},
      {true, true, false, true, Fill::Pressed},  {false, false, true, true, Fill::Pressed},
  };
  for (const Row& row : rows) {
    HXHighLightButtonCell cell;
    cell.needHover = row.needHover;
    cell.mouseEntered = row.entered;
    cell.myEnable = row.myEnable;
    EXPECT_EQ(cell.fillFor(row.pressed), row.fill);
  }
}

TEST(HXHighLightButtonTest, BlueStyleColoursAndDisabling) {
  HXHighLightButton ok;
  ok.resize(88, 32);
  ok.setText(QStringLiteral("OK"));
  ok.applyStyle(1);  // unknown style: no change
  EXPECT_FALSE(ok.needHover());
  EXPECT_EQ(ok.needAngle(), 90);

  ok.applyStyle(HXHighLightButtonStyleBlueGradient);
  EXPECT_EQ(ok.hoverBeginBgColor(), QColor(0x87, 0xBE, 0xFF));
  EXPECT_EQ(ok.hoverEndBgColor(), QColor(0x63, 0x93, 0xFD));
  EXPECT_NEAR(ok.hLBeginBgColor().alphaF(), 0.3, 1e-4);
  EXPECT_EQ(ok.hLBeginBgColor().rgb(), QColor(0x87, 0xBE, 0xFF).rgb());
  EXPECT_EQ(ok.disableendBgColor().rgb(), QColor(0x38, 0x76, 0xFF).rgb());
  EXPECT_NEAR(ok.disableendBgColor().alphaF(), 0.3, 1e-4);

  // A horizontal gradient from #69AEFF at the left to #3876FF at the right.
  const QImage normal = renderButton(ok);
  const QColor left = normal.pixelColor(2, 16), right = normal.pixelColor(85, 16);
  EXPECT_NEAR(left.red(), 0x69, 6);
  EXPECT_NEAR(right.red(), 0x38, 6);
  EXPECT_EQ(left.green() > right.green(), true);

  QSignalSpy clicked(&ok, &QAbstractButton::clicked);
  ok.setMyEnable(false);
  EXPECT_FALSE(ok.isEnabled());
  clickAt(&ok, {40, 16});
  EXPECT_FALSE(accessibilityPress(&ok));
  EXPECT_EQ(clicked.count(), 0);
  ok.setMyEnable(true);
  clickAt(&ok, {40, 16});
  EXPECT_EQ(clicked.count(), 1);  // at the release, not deferred: it must work inside a modal run
}

TEST(HXHighLightButtonTest, HoverOnlyWhenWanted) {
  HXHighLightButton b;
  b.resize(88, 32);
  pointerEnter(&b);
  EXPECT_FALSE(b.mouseEntered());
  b.setNeedHover(true);
  pointerLeave(&b);
  pointerEnter(&b);
  EXPECT_TRUE(b.mouseEntered());
  EXPECT_EQ(b.cell().fillFor(false), Fill::Hovered);
}

TEST(HXHighLightButtonTest, RightPressGoesToALiveDelegateOnly) {
  HXHighLightButton b;
  b.resize(88, 32);
  pressAt(&b, {10, 10}, Qt::RightButton);  // no delegate: nothing to tell
  {
    RightClickProbe probe;
    b.setEventDelegate(&probe);
    pressAt(&b, {10, 10}, Qt::RightButton);
    EXPECT_EQ(probe.last, &b);
  }
  pressAt(&b, {10, 10}, Qt::RightButton);  // the delegate is gone: no dangling call
  QObject notADelegate;
  b.setEventDelegate(&notADelegate);
  pressAt(&b, {10, 10}, Qt::RightButton);
}

TEST(HXHighLightButtonTest, RoundedPathTouchesTheRectMidEdges) {
  const QPainterPath path = HXHighLightButtonCell::bezierPathForRect({10, 20, 60, 30});
  EXPECT_EQ(path.boundingRect(), QRectF(10, 20, 60, 30));
  EXPECT_FALSE(path.contains(QPointF(10.2, 20.2)));  // corner cut
  EXPECT_TRUE(path.contains(QPointF(40, 35)));
  EXPECT_EQ(HXHighLightButtonCell::modifyRect({1, 2, 3, 4}, 0.5f, -1, 2, 0), QRectF(1.5, 1, 5, 4));
}
