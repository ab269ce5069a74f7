#include <gtest/gtest.h>

#include "kit/buttons/hx_clickable_image_view.h"
#include "support/kit_events.h"

using namespace halvex::test;

namespace {
QPixmap solidPixmap(const QColor& c) {
  QPixmap p(8, 8);
  p.fill(c);
  return p;
}

struct Probe {
  int clicks = 0;
  std::vector<bool> crossings;
  void attach(HXClickableImageView& v) {
    v.setClickAction([this](HXClickableImageView*) { ++clicks; });
    v.setMouseAction([this](HXClickableImageView*, bool in) { crossings.push_back(in); });
  }
};
}  // namespace

TEST(HXClickableImageViewTest, MoreThanThreeDragsIsNotAClick) {
  for (int drags : {0, 3, 4}) {
    SCOPED_TRACE(drags);
    HXClickableImageView view;
    view.resize(24, 24);
    Probe probe;
    probe.attach(view);
    pressAt(&view, {5, 5});
    for (int i = 0; i < drags; ++i) dragTo(&view, {5 + i, 5});
    releaseAt(&view, {5, 5});
    EXPECT_EQ(probe.clicks, drags <= 3 ? 1 : 0);
    EXPECT_EQ(HXClickableImageView::dragCount(), 0);
  }
}

TEST(HXClickableImageViewTest, APressOnAnyViewRestartsTheSharedCount) {
  HXClickableImageView a, b;
  a.resize(24, 24);
  b.resize(24, 24);
  Probe probe;
  probe.attach(b);
  pressAt(&a, {5, 5});
  for (int i = 0; i < 3; ++i) dragTo(&a, {6, 5});
  pressAt(&b, {5, 5});
  dragTo(&b, {6, 5});
  releaseAt(&b, {6, 5});
  EXPECT_EQ(probe.clicks, 1);
}

TEST(HXClickableImageViewTest, DisabledReportsCrossingsButNeitherSwapsNorClicks) {
  HXClickableImageView view;
  view.resize(24, 24);
  view.setNormalImage(solidPixmap(Qt::blue));
  view.setHoverImage(solidPixmap(Qt::red));
  view.updateImage();
  Probe probe;
  probe.attach(view);

  view.setEnabled(false);
  pointerEnter(&view);
  EXPECT_EQ(view.image().toImage().pixelColor(0, 0), QColor(Qt::blue));
  pointerLeave(&view);
  clickAt(&view, {5, 5});
  EXPECT_FALSE(accessibilityPress(&view));
  EXPECT_EQ(probe.crossings, (std::vector<bool>{true, false}));
  EXPECT_EQ(probe.clicks, 0);

  view.setEnabled(true);
  pointerEnter(&view);
  EXPECT_EQ(view.image().toImage().pixelColor(0, 0), QColor(Qt::red));
  view.setSelected(true);
  pointerLeave(&view);  // selected keeps the hover image
  EXPECT_EQ(view.image().toImage().pixelColor(0, 0), QColor(Qt::red));
  EXPECT_TRUE(view.mouseDownCanMoveWindow());
}

#include <qpa/qwindowsysteminterface.h>

#include <QCursor>
#include <QWindow>

#include "support/test_env.h"

TEST(HXClickableImageViewTest, DisabledViewSeesCrossingsFromTheWindowSystem) {
  QWidget window;
  window.setGeometry(100, 100, 120, 60);
  HXClickableImageView view(&window);
  view.setGeometry(40, 10, 24, 24);
  Probe probe;
  probe.attach(view);
  view.setEnabled(false);
  window.show();
  ASSERT_TRUE(waitUntil([&] { return window.windowHandle() && window.isVisible(); }));
  for (QPoint local : {QPoint(5, 5), QPoint(50, 20), QPoint(100, 50)}) {
    QCursor::setPos(window.mapToGlobal(local));
    QWindowSystemInterface::handleMouseEvent(window.windowHandle(), QPointF(local),
                                             QPointF(window.mapToGlobal(local)), Qt::NoButton,
                                             Qt::NoButton, QEvent::MouseMove);
    QWindowSystemInterface::flushWindowSystemEvents();
    drainEvents();
  }
  EXPECT_EQ(probe.crossings, (std::vector<bool>{true, false}));
}
