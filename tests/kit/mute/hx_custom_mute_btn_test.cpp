#include "kit/mute/hx_custom_mute_btn.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "kit/buttons/toolbar_caption_layout.h"
#include "platform/runloop/run_loop.h"

using namespace std::chrono_literals;
using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;

namespace {

struct Clicks : HXCustomMuteBtnDelegate {
  int count = 0;
  void muteBtnClick() override { ++count; }
};

class MuteBtnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::main().setClock(&clock);
    button.resize(56, 52);
    button.awakeFromNib();
    button.setDelegate(&clicks);
  }
  void TearDown() override { RunLoop::main().setClock(nullptr); }

  VirtualClock clock;
  HXCustomMuteBtn button;
  Clicks clicks;
};

}  // namespace

TEST_F(MuteBtnTest, PressReportsAtOnceOnlyWhileEnabledAndWithADelegate) {
  QTest::mousePress(&button, Qt::LeftButton);
  EXPECT_EQ(clicks.count, 1);  // on the press, before any release

  button.setMyEnabled(false);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks.count, 1);

  button.setMyEnabled(true);
  button.setDelegate(nullptr);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks.count, 1);
}

TEST_F(MuteBtnTest, CaptionColourPerState) {
  const QColor red(0xFF, 0x7B, 0x7B), blue(0x62, 0xBC, 0xFF), grey(0xD3, 0xD3, 0xD3);
  button.setHasMuteState(true);
  button.setIsMuted(true);
  button.updateButtonProerties();
  EXPECT_EQ(button.captionColor(), grey);
  button.muteMouseEntered();
  EXPECT_EQ(button.captionColor(), red);
  button.setIsMuted(false);
  EXPECT_EQ(button.captionColor(), red);  // no repaint until the next refresh
  button.updateButtonProerties();
  EXPECT_EQ(button.captionColor(), blue);

  button.setHasMuteState(false);
  button.updateButtonProerties();
  EXPECT_EQ(button.captionColor(), blue);  // no title hover colour: blue
  button.setTitleHoverColor(Qt::yellow);
  button.updateButtonProerties();
  EXPECT_EQ(button.captionColor(), QColor(Qt::yellow));

  button.setMyEnabled(false);
  EXPECT_EQ(button.captionColor(), QColor(0xA9, 0xA9, 0xA9));
  button.muteMouseExited();
  button.setMyEnabled(true);
  EXPECT_EQ(button.captionColor(), grey);
}

TEST_F(MuteBtnTest, CapsuleShowsOnlyWhenAskedAndBarGlidesToItsLevel) {
  button.setNeedVoiceBgView(false);
  button.updateButtonProerties();
  EXPECT_FALSE(button.isCapsuleShown());
  button.setNeedVoiceBgView(true);
  button.updateButtonProerties();
  EXPECT_TRUE(button.isCapsuleShown());

  button.updateVolumeViewValue(45);
  EXPECT_EQ(button.levelBarHeight(), 8);
  EXPECT_LT(button.presentedLevelBarHeight(), 8);
  clock.advance(300ms);
  EXPECT_EQ(button.presentedLevelBarHeight(), 8);

  button.updateVolumeViewValue(1'000'000);  // out of range: full, not beyond
  clock.advance(300ms);
  EXPECT_EQ(button.presentedLevelBarHeight(), 16);
  button.updateVolumeViewValue(-20);
  clock.advance(300ms);
  EXPECT_EQ(button.presentedLevelBarHeight(), 0);
}

TEST_F(MuteBtnTest, PartsFollowTheToolbarCaptionLayoutAtEverySize) {
  namespace caption = halvex::kit::toolbar_caption;
  for (const QSize size : {QSize(56, 52), QSize(60, 50), QSize(84, 50)}) {
    SCOPED_TRACE(size.width());
    button.resize(size);
    const QRectF icon = button.iconRect();
    // The caption line is the one every toolbar button of this size has, whatever its icon.
    EXPECT_EQ(button.captionRect(), caption::place(size, QSizeF(24, 24)).caption);
    EXPECT_EQ(button.captionRect().width(), size.width());
    // The (taller) microphone icon stands on the icon box's bottom edge, in the middle.
    EXPECT_EQ(button.captionRect().top() - icon.bottom(), caption::kIconToCaption);
    EXPECT_NEAR(icon.center().x(), size.width() / 2.0, 0.5);
    const QRectF capsule = button.capsuleRect();
    EXPECT_EQ(capsule.size(), QSizeF(9, 15));
    EXPECT_DOUBLE_EQ(capsule.center().x(), icon.center().x());
    EXPECT_DOUBLE_EQ(icon.center().y() - capsule.center().y(), 3);
  }
}
