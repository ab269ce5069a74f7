#include "kit/labels/label_text.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QTextBoundaryFinder>
#include <cmath>

using namespace halvex::kit;

namespace {

const QString kEllipsis(QChar(0x2026));

bool isGraphemeBoundary(const QString& text, qsizetype at) {
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  finder.setPosition(at);
  return finder.isAtBoundary();
}

}  // namespace

TEST(LabelTextTest, EmptyTextMeasuresZero) {
  EXPECT_EQ(naturalTextSize(QString(), systemFontOfSize(12)), QSizeF(0, 0));
  EXPECT_EQ(naturalTextSize(QStringLiteral(""), systemFontOfSize(12)), QSizeF(0, 0));
  EXPECT_EQ(truncatedTail(QString(), systemFontOfSize(12), 100), QString());
}

TEST(LabelTextTest, WidthGrowsWithTextAndSize) {
  const QFont f12 = systemFontOfSize(12);
  const QSizeF one = naturalTextSize(QStringLiteral("8"), f12);
  const QSizeF two = naturalTextSize(QStringLiteral("88"), f12);
  EXPECT_GT(one.width(), 0);
  EXPECT_NEAR(two.width(), 2 * one.width(), 0.01);
  EXPECT_GT(one.height(), 12);  // a line is taller than the font's pixel size
  EXPECT_GT(naturalTextSize(QStringLiteral("88"), systemFontOfSize(14)).width(), two.width());
}

TEST(LabelTextTest, ChineseTextIsMeasuredWithItsOwnFont) {
  const QFont font = systemFontOfSize(12);
  // A CJK ideograph is about one em wide; a fallback to a missing-glyph box or zero width would
  // make the tooltips and name labels built from it the wrong size.
  const QSizeF one = naturalTextSize(QStringLiteral("会"), font);
  EXPECT_GT(one.width(), 9);
  EXPECT_LT(one.width(), 16);
  const QSizeF four = naturalTextSize(QStringLiteral("会议录制"), font);
  EXPECT_NEAR(four.width(), 4 * one.width(), 1.0);
  EXPECT_GE(four.height(), one.height() - 0.01);
}

TEST(LabelTextTest, SizeZeroMeansTheDefaultFont) {
  EXPECT_EQ(systemFontOfSize(0).pixelSize(), 13);
  EXPECT_EQ(systemFontOfSize(std::nan("")).pixelSize(), 13);
  EXPECT_EQ(systemFontOfSize(-4).pixelSize(), 13);
  EXPECT_EQ(systemFontOfSize(11).pixelSize(), 11);
}

TEST(LabelTextTest, TailTruncationTable) {
  const QFont font = systemFontOfSize(12);
  const QString texts[] = {
      QStringLiteral("Meeting 123 456 789"),
      QStringLiteral("会议号 123 456 789"),
      QStringLiteral("张三的屏幕共享"),
      QStringLiteral("Zoë 👩‍💻 test"),  // a cluster that must stay whole
      QStringLiteral("W"),
  };
  for (const QString& text : texts) {
    const qreal natural = naturalTextSize(text, font).width();
    const qreal ellipsisWidth = naturalTextSize(kEllipsis, font).width();
    const qreal widths[] = {natural + 50,      natural,     natural - 0.5,
                            natural * 0.6,     natural / 3, ellipsisWidth + 1,
                            ellipsisWidth - 1, 0,           -5};
    for (qreal width : widths) {
      SCOPED_TRACE(text.toStdString() + " in " + std::to_string(width));
      const QString shown = truncatedTail(text, font, width);
      if (natural <= width) {
        EXPECT_EQ(shown, text);
        continue;
      }
      if (width < ellipsisWidth) {
        EXPECT_TRUE(shown.isEmpty());
        continue;
      }
      ASSERT_TRUE(shown.endsWith(kEllipsis));
      const QString kept = shown.chopped(1);
      EXPECT_TRUE(text.startsWith(kept));
      EXPECT_TRUE(isGraphemeBoundary(text, kept.size()));
      EXPECT_LE(naturalTextSize(shown, font).width(), width);
      // Longest that fits: one more character would not.
      QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
      finder.setPosition(kept.size());
      const qsizetype next = finder.toNextBoundary();
      if (next > 0 && next < text.size()) {
        EXPECT_GT(naturalTextSize(text.left(next) + kEllipsis, font).width(), width);
      }
    }
  }
}

TEST(LabelTextTest, AlignmentCodesAndOffsets) {
  EXPECT_EQ(alignmentFromValue(2.0), TextAlignmentCode::Center);
  EXPECT_EQ(alignmentFromValue(1.9), TextAlignmentCode::Right);  // truncated, not rounded
  EXPECT_EQ(alignmentFromValue(0), TextAlignmentCode::Left);
  EXPECT_EQ(alignmentFromValue(8), TextAlignmentCode::Natural);
  EXPECT_EQ(alignmentFromValue(-1), TextAlignmentCode::Natural);
  EXPECT_EQ(alignmentFromValue(std::nan("")), TextAlignmentCode::Natural);

  EXPECT_EQ(alignedTextOffset(TextAlignmentCode::Left, 100, 40, false), 0);
  EXPECT_EQ(alignedTextOffset(TextAlignmentCode::Right, 100, 40, false), 60);
  EXPECT_EQ(alignedTextOffset(TextAlignmentCode::Center, 100, 40, false), 30);
  EXPECT_EQ(alignedTextOffset(TextAlignmentCode::Natural, 100, 40, false), 0);
  EXPECT_EQ(alignedTextOffset(TextAlignmentCode::Natural, 100, 40, true), 60);
  EXPECT_EQ(alignedTextOffset(TextAlignmentCode::Justified, 100, 40, false), 0);
}

TEST(LabelTextTest, MissingColourDrawsBlack) {
  LabelText label;
  label.text = QStringLiteral("x");
  EXPECT_EQ(effectiveTextColor(label), QColor(Qt::black));
  label.color = QColor(Qt::white);
  EXPECT_EQ(effectiveTextColor(label), QColor(Qt::white));
}
