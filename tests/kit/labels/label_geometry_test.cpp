#include "kit/labels/label_geometry.h"

#include <gtest/gtest.h>

using namespace halvex::kit;

TEST(LabelGeometryTest, BottomUpRectsFlipAboutTheHeight) {
  EXPECT_EQ(fromBottomUp(QRectF(5, 0, 10, 4), 20), QRectF(5, 16, 10, 4));
  // Centred text raised by half a unit sits half a unit above the centre line.
  EXPECT_EQ(centredTextRect(QSizeF(26, 16), 14, 0, 26, 0.5), QRectF(0, 0.5, 26, 14));
  EXPECT_EQ(centredTextRect(QSizeF(26, 16), 14, 0, 26), QRectF(0, 1, 26, 14));
}

TEST(LabelGeometryTest, CornerOutlineRoundsOnlyTheFlaggedCorners) {
  const QRectF bounds(0, 0, 100, 40);
  RoundedCorners rightTop;
  rightTop.rightTop = true;
  // Radius 0 means 10: the right-top corner point lies outside the outline, the others inside.
  const QPainterPath ten = cornerOutline(bounds, 0, rightTop);
  EXPECT_FALSE(ten.contains(QPointF(99.5, 0.5)));
  EXPECT_TRUE(ten.contains(QPointF(0.5, 0.5)));
  EXPECT_TRUE(ten.contains(QPointF(99.5, 39.5)));
  EXPECT_TRUE(ten.contains(QPointF(0.5, 39.5)));
  // A point 1 in from the corner along both edges is cut off with radius 10, kept with radius 2
  // (the bend passes closer to the corner than an arc would: (98.75, 1.25) at its middle).
  EXPECT_FALSE(ten.contains(QPointF(99, 1)));
  EXPECT_TRUE(cornerOutline(bounds, 2.0, rightTop).contains(QPointF(99, 1)));

  RoundedCorners leftBottom;
  leftBottom.leftBottom = true;
  EXPECT_FALSE(cornerOutline(bounds, 0, leftBottom).contains(QPointF(0.5, 39.5)));
  EXPECT_TRUE(cornerOutline(bounds, 0, leftBottom).contains(QPointF(99.5, 0.5)));
}

TEST(LabelGeometryTest, CornerContentLayoutTable) {
  // Set up as the video tile's audio tag: inset 4, gap 2, no raise, height 20, text 50 x 14.
  const QSizeF bounds(120, 20);
  const QSizeF text(50, 14);
  struct Row {
    const char* name;
    std::optional<QSizeF> first, second;
    std::optional<qreal> firstX, secondX;
    qreal textX;
    qreal width;
  };
  const Row rows[] = {
      {"first only", QSizeF(16, 16), std::nullopt, 4.0, std::nullopt, 22, 4 + 16 + 2 + 50 + 4},
      {"second only", std::nullopt, QSizeF(10, 10), std::nullopt, 8.0, 20, 4 + 4 + 10 + 2 + 50 + 4},
      {"both", QSizeF(16.7, 16), QSizeF(10, 10), 4.0, 24.0, 36.7, 4 + 16.7 + 4 + 10 + 2 + 50 + 4},
      {"neither", std::nullopt, std::nullopt, std::nullopt, std::nullopt, 4, 50 + 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    CornerContent content;
    content.firstImage = row.first;
    content.secondImage = row.second;
    content.inset = 4;
    content.imageGap = 2;
    content.textRaise = 0;
    const CornerContentLayout layout = layoutCornerContent(bounds, content, text);
    ASSERT_EQ(layout.firstImage.has_value(), row.firstX.has_value());
    ASSERT_EQ(layout.secondImage.has_value(), row.secondX.has_value());
    if (row.firstX) {
      EXPECT_DOUBLE_EQ(layout.firstImage->x(), *row.firstX);
    }
    if (row.secondX) {
      EXPECT_DOUBLE_EQ(layout.secondImage->x(), *row.secondX);
    }
    EXPECT_DOUBLE_EQ(layout.text.x(), row.textX);
    EXPECT_DOUBLE_EQ(layout.text.y(), 3);  // (20 - 14) / 2
    const qreal width = cornerContentWidth(content, text.width());
    EXPECT_DOUBLE_EQ(width, row.width);
    // At that width the text rect is 2 wider than the text.
    EXPECT_DOUBLE_EQ(layoutCornerContent(QSizeF(width, 20), content, text).text.width(),
                     text.width() + 2);
  }
}

TEST(LabelGeometryTest, ImagesAreCentredAndATallImageStandsOnTheBottom) {
  CornerContent content;
  content.firstImage = QSizeF(10, 10);
  const auto centred = layoutCornerContent(QSizeF(100, 20), content, QSizeF(10, 14));
  EXPECT_EQ(*centred.firstImage, QRectF(0, 5, 10, 10));
  content.firstImage = QSizeF(10, 30);
  const auto tall = layoutCornerContent(QSizeF(100, 20), content, QSizeF(10, 14));
  EXPECT_EQ(*tall.firstImage, QRectF(0, -10, 10, 30));  // bottom edge on the label's bottom
}

TEST(LabelGeometryTest, ToolTipWidth) { EXPECT_DOUBLE_EQ(toolTipWidthForTextWidth(100), 116.5); }
