#include "platform/view/view_layer.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QWidget>

#include "platform/runloop/run_loop.h"
#include "platform/view/implicit_animation.h"
#include "platform/view/system_font.h"

using namespace halvex::platform;
using namespace std::chrono_literals;

namespace {

QImage render(QWidget& w) {
  QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

}  // namespace

TEST(ViewLayerTest, GettersNeverMakeALayer) {
  QWidget view;
  EXPECT_FALSE(viewBackgroundColor(&view).isValid());
  EXPECT_EQ(viewCornerRadius(&view), 0);
  EXPECT_EQ(viewAlpha(&view), 1.0);
  EXPECT_EQ(ViewLayer::of(&view), nullptr);

  setViewCornerRadius(&view, 6);  // a setter makes one
  ASSERT_NE(ViewLayer::of(&view), nullptr);
  EXPECT_EQ(viewCornerRadius(&view), 6);

  setViewBackgroundColor(&view, Qt::red);
  EXPECT_EQ(viewBackgroundColor(&view), QColor(Qt::red));
  setViewBackgroundColor(&view, QColor());  // clears
  EXPECT_FALSE(viewBackgroundColor(&view).isValid());
}

TEST(ViewLayerTest, RoundedFillDoesNotClipChildren) {
  QWidget view;
  view.resize(40, 40);
  setViewBackgroundColor(&view, QColor(0, 0, 255));
  setViewCornerRadius(&view, 10);
  QWidget child(&view);
  child.setGeometry(0, 0, 4, 4);  // sits in the rounded-off corner
  child.setAutoFillBackground(true);
  QPalette palette = child.palette();
  palette.setColor(QPalette::Window, Qt::green);
  child.setPalette(palette);

  const QImage image = render(view);
  EXPECT_EQ(image.pixelColor(20, 20), QColor(0, 0, 255));  // filled
  EXPECT_EQ(image.pixelColor(39, 39).alpha(), 0);          // corner rounded off
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::green));    // child drawn there anyway
  EXPECT_EQ(image.pixelColor(39, 20), QColor(0, 0, 255));  // straight edge reaches the side
}

TEST(ViewLayerTest, AlphaAnimatesOnTheRunLoopClock) {
  VirtualClock clock;
  RunLoop::main().setClock(&clock);
  QWidget parent;
  QWidget view(&parent);
  setViewAlpha(&view, 0.8);
  animateViewAlpha(&view, 1.0);
  auto* layer = ViewLayer::of(&view);
  EXPECT_EQ(layer->alpha(), 1.0);  // the model value changes at once
  EXPECT_DOUBLE_EQ(layer->presentedAlpha(), 0.8);
  clock.advance(125ms);
  EXPECT_GT(layer->presentedAlpha(), 0.8);
  EXPECT_LT(layer->presentedAlpha(), 1.0);
  clock.advance(200ms);
  EXPECT_DOUBLE_EQ(layer->presentedAlpha(), 1.0);
  EXPECT_FALSE(ImplicitAnimation::isRunning(layer, "alpha"));

  // A new change takes over from what is shown, and a direct set stops it.
  animateViewAlpha(&view, 0.0);
  clock.advance(100ms);
  const qreal midway = layer->presentedAlpha();
  animateViewAlpha(&view, 1.0);
  EXPECT_DOUBLE_EQ(layer->presentedAlpha(), midway);
  setViewAlpha(&view, 0.5);
  clock.advance(1s);
  EXPECT_DOUBLE_EQ(layer->presentedAlpha(), 0.5);
  RunLoop::main().setClock(nullptr);
}

TEST(SystemFontTest, SizesAreLogicalPixels) {
  for (qreal size : {10.0, 11.0, 12.0, 14.0}) {
    const QFont font = systemFont(size);
    EXPECT_EQ(font.pixelSize(), static_cast<int>(size));
  }
  EXPECT_EQ(boldSystemFont(12).weight(), QFont::Bold);
  EXPECT_EQ(systemFont(0.2).pixelSize(), 1);
}
