#include "kit/slider/hx_slider_cell.h"

#include <gtest/gtest.h>

#include <QImage>
#include <limits>

TEST(HXSliderCellTest, FractionIsClampedAndSafeOnAnEmptyRange) {
  struct Row {
    double value, min, max, fraction;
  };
  const Row rows[] = {
      {5, 0, 10, 0.5}, {0, 0, 10, 0},
      {10, 0, 10, 1},  {-3, 0, 10, 0},
      {13, 0, 10, 1},  {5, 5, 5, 0},
      {5, 10, 0, 0},   {std::numeric_limits<double>::quiet_NaN(), 0, 1, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.value << " in " << r.min << ".." << r.max);
    EXPECT_DOUBLE_EQ(HXSliderCell::filledFraction(r.value, r.min, r.max), r.fraction);
  }
}

TEST(HXSliderCellTest, TrackAndFilledPart) {
  HXSliderCell slider;
  slider.resize(160, 20);
  slider.setRange(0, 100);
  slider.setValue(150);  // clamped
  EXPECT_EQ(slider.value(), 100);
  EXPECT_EQ(slider.filledRect().width(), 160 - 8);
  slider.setValue(0);
  EXPECT_EQ(slider.filledRect().width(), 0);

  EXPECT_EQ(slider.trackRect(), QRectF(0, 8.5, 160, 3));  // centred in its own bounds
  slider.setSuperViewBounds(QRectF(0, 0, 200, 31));
  EXPECT_EQ(slider.trackRect().y(), 14);

  slider.setRange(7, 7);  // an empty range draws no fill
  EXPECT_EQ(slider.filledRect().width(), 0);

  slider.setSuperViewBounds({});
  slider.setRange(0, 100);
  slider.setValue(50);
  QImage image(slider.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  slider.render(&image, {}, {}, QWidget::RenderFlags());
  EXPECT_EQ(image.pixelColor(20, 10), QColor(0x40, 0x8B, 0xF9));   // filled part
  EXPECT_EQ(image.pixelColor(150, 10), QColor(0x3F, 0x43, 0x4C));  // the rest of the track
  EXPECT_EQ(image.pixelColor(20, 2).alpha(), 0);                   // thin: nothing above
}
