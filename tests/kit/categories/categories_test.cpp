#include <gtest/gtest.h>

#include <QPushButton>

#include "kit/categories/bezier_path.h"
#include "kit/categories/button_custom.h"
#include "kit/categories/halvex_image.h"
#include "kit/categories/tc_extention.h"
#include "platform/view/view_layer.h"

namespace {

// Subpaths of a QPainterPath as (first point, last point) pairs.
std::vector<std::pair<QPointF, QPointF>> subpaths(const QPainterPath& path) {
  std::vector<std::pair<QPointF, QPointF>> out;
  for (int i = 0; i < path.elementCount(); ++i) {
    const auto e = path.elementAt(i);
    if (e.isMoveTo())
      out.push_back({QPointF(e), QPointF(e)});
    else if (!out.empty())
      out.back().second = QPointF(e);
  }
  return out;
}

bool closed(const std::pair<QPointF, QPointF>& sub) { return sub.first == sub.second; }

}  // namespace

TEST(BezierPathQuartzUtilitiesTest, ClosesOnlyTheLastOpenSubpath) {
  EXPECT_FALSE(BezierPathQuartzUtilities::quartzPath(BezierPath()).has_value());

  BezierPath triangle;
  triangle.moveTo({0, 0});
  triangle.lineTo({10, 0});
  triangle.lineTo({10, 10});
  auto subs = subpaths(*BezierPathQuartzUtilities::quartzPath(triangle));
  ASSERT_EQ(subs.size(), 1u);
  EXPECT_TRUE(closed(subs[0]));

  BezierPath twoOpen;
  twoOpen.moveTo({0, 0});
  twoOpen.lineTo({10, 0});
  twoOpen.moveTo({20, 0});
  twoOpen.curveTo({30, 10}, {22, 5}, {28, 5});
  subs = subpaths(*BezierPathQuartzUtilities::quartzPath(twoOpen));
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_FALSE(closed(subs[0]));
  EXPECT_TRUE(closed(subs[1]));

  BezierPath closedThenOpen;
  closedThenOpen.moveTo({0, 0});
  closedThenOpen.lineTo({10, 0});
  closedThenOpen.closePath();
  closedThenOpen.moveTo({20, 0});
  closedThenOpen.lineTo({30, 0});
  subs = subpaths(*BezierPathQuartzUtilities::quartzPath(closedThenOpen));
  ASSERT_EQ(subs.size(), 2u);
  EXPECT_TRUE(closed(subs[0]));
  EXPECT_TRUE(closed(subs[1]));

  BezierPath point;
  point.moveTo({3, 4});
  const QPainterPath single = *BezierPathQuartzUtilities::quartzPath(point);
  ASSERT_EQ(single.elementCount(), 1);
  EXPECT_EQ(QPointF(single.elementAt(0)), QPointF(3, 4));
}

TEST(HalvexImageTest, UnableImageIsDarkerAndFlatter) {
  EXPECT_TRUE(Halvex::unableImage(QPixmap()).isNull());  // a missing bitmap: none, no crash
  EXPECT_TRUE(Halvex::imageNamed(QStringLiteral("no-such-image")).isNull());

  QImage source(2, 1, QImage::Format_ARGB32);
  source.setPixelColor(0, 0, QColor(255, 255, 255));
  source.setPixelColor(1, 0, QColor(0, 0, 0, 128));
  QPixmap pixmap = QPixmap::fromImage(source);
  pixmap.setDevicePixelRatio(2);
  const QPixmap greyed = Halvex::unableImage(pixmap);
  EXPECT_EQ(greyed.deviceIndependentSize(), pixmap.deviceIndependentSize());
  const QImage out = greyed.toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_NEAR(out.pixelColor(0, 0).red(), 140, 1);  // (1 - 0.4 - 0.5) * 0.5 + 0.5 = 0.55
  EXPECT_NEAR(out.pixelColor(1, 0).red(), 13, 2);   // (0 - 0.9) * 0.5 + 0.5 = 0.05
  EXPECT_NEAR(out.pixelColor(1, 0).alpha(), 128, 1);
}

TEST(HalvexImageTest, BundleImagesLoad) {
  EXPECT_FALSE(Halvex::imageNamed(QStringLiteral("sign_stop")).isNull());
}

TEST(CustomTest, TitleColourBelongsToTheTitle) {
  QPushButton button;
  EXPECT_FALSE(Custom::titleColor(&button).isValid());
  Custom::setTitleColor(&button, Qt::red);  // no title: nothing changes
  EXPECT_FALSE(Custom::titleColor(&button).isValid());
  button.setText(QStringLiteral("OK"));
  EXPECT_FALSE(Custom::titleColor(&button).isValid());
  Custom::setTitleColor(&button, Qt::red);
  EXPECT_EQ(Custom::titleColor(&button), QColor(Qt::red));
  EXPECT_EQ(button.palette().color(QPalette::ButtonText), QColor(Qt::red));
}

TEST(TCExtentionTest, ForwardsToTheViewLayer) {
  QWidget view;
  EXPECT_FALSE(TCExtention::backgroundColor(&view).isValid());
  EXPECT_EQ(halvex::platform::ViewLayer::of(&view), nullptr);
  TCExtention::setCornerRadius(&view, 4);
  TCExtention::setBackgroundColor(&view, Qt::blue);
  EXPECT_EQ(TCExtention::cornerRadius(&view), 4);
  EXPECT_EQ(TCExtention::backgroundColor(&view), QColor(Qt::blue));
}
