#include "kit/buttons/toolbar_caption_layout.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

namespace caption = halvex::kit::toolbar_caption;

namespace {

TEST(ToolbarCaptionLayoutTest, OneCaptionLineWhateverTheIcon) {
  const QSizeF button(60, 50);
  const caption::Placement square = caption::place(button, QSizeF(24, 24));
  for (const QSizeF icon : {QSizeF(24, 28), QSizeF(20, 20), QSizeF(), QSizeF(32, 24)}) {
    const caption::Placement placed = caption::place(button, icon);
    EXPECT_EQ(placed.caption, square.caption);
    // Each icon stands on the icon box's bottom edge, centred.
    EXPECT_EQ(placed.icon.bottom(), square.icon.bottom());
    EXPECT_NEAR(placed.icon.center().x(), 30, 0.5);
  }
  EXPECT_EQ(square.caption.top() - square.icon.bottom(), caption::kIconToCaption);
  // A wider button keeps the line.
  EXPECT_EQ(caption::place(QSizeF(90, 50), QSizeF(24, 24)).caption.top(), square.caption.top());
}

TEST(ToolbarCaptionLayoutTest, WidthFitsTheCaptionWithinItsBounds) {
  const QFontMetricsF metrics(caption::font());
  for (const char* text : {"Mute", "End Speaking", "Stop Recording", "Participants", "结束发言"}) {
    const QString caption = QString::fromUtf8(text);
    const qreal width = caption::fittingWidth(caption, 60, 180);
    EXPECT_GE(width, 60);
    EXPECT_GE(width, metrics.horizontalAdvance(caption) + 2 * caption::kSidePadding) << text;
    EXPECT_EQ(caption::shownCaption(caption, width), caption) << text;
  }
  const QString endless(400, QLatin1Char('W'));
  EXPECT_EQ(caption::fittingWidth(endless, 60, 180), 180);
  const QString shown = caption::shownCaption(endless, 180);
  EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
  EXPECT_LE(metrics.horizontalAdvance(shown), 180);
}

}  // namespace
