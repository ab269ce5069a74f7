#include "kit/webfail/hx_web_load_fail_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <thread>

#include "kit/buttons/hx_high_light_button.h"
#include "kit/spinner/hx_activity_indicator.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;

namespace {

class WebLoadFailViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::main().setClock(&clock);
    host.resize(400, 300);
    view = HXWebLoadFailView::loadViewIn(&host);
    host.show();
  }
  void TearDown() override { RunLoop::main().setClock(nullptr); }

  VirtualClock clock;
  QWidget host;
  HXWebLoadFailView* view = nullptr;
};

}  // namespace

TEST_F(WebLoadFailViewTest, CoversItsSuperviewAndStartsAsAPlainWhiteArea) {
  EXPECT_EQ(view->geometry(), host.rect());
  host.resize(500, 320);
  EXPECT_EQ(view->geometry(), QRect(0, 0, 500, 320));
  EXPECT_EQ(view->state(), HXWebLoadStateIdle);
  EXPECT_TRUE(view->isVisible());
  EXPECT_FALSE(view->centerView()->isVisible());
  EXPECT_FALSE(view->indicator()->isVisible());
  EXPECT_EQ(view->centerView()->height(), HXWebLoadFailView::kColumnHeight);
}

TEST_F(WebLoadFailViewTest, FailureThenRefreshHandsBackTheAddressAndLoadsAgain) {
  QString gotUrl;
  QVariant gotExtra;
  view->setStringURL(QStringLiteral("https://example.invalid/page"));
  view->setExtra(42);
  view->setCallback([&](const QString& url, const QVariant& extra) {
    gotUrl = url;
    gotExtra = extra;
  });

  view->startLoading();
  EXPECT_TRUE(view->indicator()->isVisible());
  EXPECT_TRUE(view->indicator()->isAnimating());
  view->stopLoading(true);
  clock.advance(100ms);
  EXPECT_EQ(view->state(), HXWebLoadStateFailed);
  EXPECT_FALSE(view->indicator()->isVisible());
  EXPECT_TRUE(view->centerView()->isVisible());

  QTest::mouseClick(view->refreshButton(), Qt::LeftButton);
  EXPECT_EQ(gotUrl, QStringLiteral("https://example.invalid/page"));
  EXPECT_EQ(gotExtra.toInt(), 42);
  EXPECT_EQ(view->state(), HXWebLoadStateLoading);
  EXPECT_TRUE(view->indicator()->isVisible());
  EXPECT_FALSE(view->centerView()->isVisible());
}

TEST_F(WebLoadFailViewTest, CallsFromAnotherThreadArriveInOrder) {
  std::thread owner([this] {
    view->startLoading();
    view->stopLoading(false);
  });
  owner.join();
  EXPECT_EQ(view->state(), HXWebLoadStateIdle);  // nothing happened on the owner's thread
  ASSERT_TRUE(halvex::test::waitUntil([&] { return view->state() == HXWebLoadStateLoading; }));
  QCoreApplication::processEvents();
  clock.advance(100ms);
  EXPECT_EQ(view->state(), HXWebLoadStateIdle);
  EXPECT_FALSE(view->isVisible());
}
