#include "little_window/hx_video_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "kit/labels/hx_corner_view.h"
#include "kit/labels/hx_text_view.h"
#include "kit/labels/label_text.h"
#include "little_window/render/tc_render_layer.h"
#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"
#include "shell/util/tc_public_util.h"
#include "support/test_env.h"

using namespace std::chrono_literals;
using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;

namespace {

class VideoViewTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().setClock(&clock); }
  void TearDown() override { RunLoop::main().setClock(nullptr); }
  // Lets posted work start its timers, then moves time on.
  void pass(std::chrono::milliseconds time) {
    QCoreApplication::processEvents();
    clock.advance(time);
    QCoreApplication::processEvents();
  }

  VirtualClock clock;
  HXVideoView tile;
};

}  // namespace

TEST_F(VideoViewTest, LayoutStateShowsVideoOrStateTextAfterTheDelay) {
  std::mutex mutex;
  std::vector<std::string> lines;
  halvex::platform::setSystemLogObserver([&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  tile.setLayoutState(6);
  // Each change goes to the system log at once, in the form support scripts look for.
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] {
        std::lock_guard lock(mutex);
        return std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
          return line.find("--78-- _layoutState = 6") != std::string::npos;
        });
      },
      std::chrono::seconds(5)));
  halvex::platform::setSystemLogObserver(nullptr);
  pass(299ms);
  EXPECT_TRUE(tile.videoLayer()->isHidden());
  pass(1ms);
  EXPECT_FALSE(tile.videoLayer()->isHidden());
  EXPECT_TRUE(tile.videoLayer()->isStarted());
  EXPECT_TRUE(tile.stateLabel1()->isHidden());
  EXPECT_TRUE(tile.stateLabel2()->isHidden());
  EXPECT_FALSE(tile.nameLabel()->isHidden());
  // The name shows once: the corner label at the bottom-left takes it over from the tag, which
  // sits at the same corner, 6 from the edges.
  EXPECT_EQ(tile.nameLabel()->geometry().left(), 6);
  EXPECT_EQ(tile.nameLabel()->geometry().bottom() + 1, tile.height() - 6);
  tile.setIsAudioMute(false);
  pass(300ms);
  EXPECT_FALSE(tile.audioNameView()->isHidden());
  EXPECT_EQ(tile.audioNameView()->geometry().bottom() + 1, tile.height());
  EXPECT_TRUE(tile.nameLabel()->isHidden());

  tile.setLayoutState(2);
  tile.setMuteReason(3);
  pass(300ms);
  EXPECT_TRUE(tile.videoLayer()->isHidden());
  EXPECT_FALSE(tile.videoLayer()->isStarted());
  EXPECT_FALSE(tile.stateLabel2()->isHidden());
  EXPECT_EQ(tile.stateLabel2()->text(),
            TCPublicUtil::localizedString("STR_MEETING_VIDEOVIEW_STOP_VIDEO_BY_HOSTER"));
  EXPECT_TRUE(tile.nameLabel()->isHidden());
}

TEST_F(VideoViewTest, HoldHidesTheStateTextAndItComesBackOnlyWithoutVideo) {
  tile.setLayoutState(2);
  pass(300ms);
  tile.setOnHold(true);
  EXPECT_TRUE(tile.stateLabel2()->isHidden());
  tile.setLayoutState(4);
  pass(300ms);
  EXPECT_TRUE(tile.stateLabel2()->isHidden());  // still on hold
  tile.setOnHold(false);
  EXPECT_FALSE(tile.stateLabel2()->isHidden());

  tile.setLayoutState(6);
  pass(300ms);
  tile.setOnHold(true);
  tile.setOnHold(false);
  EXPECT_TRUE(tile.stateLabel2()->isHidden());  // no "video stopped" over playing video
}

TEST_F(VideoViewTest, NamesArePlainTextAndAnUndecodedNameKeepsTheOldOne) {
  tile.setName(std::string("<b>Ada</b>"));
  pass(300ms);
  EXPECT_EQ(tile.stateLabel1()->text(), "<b>Ada</b>");
  EXPECT_EQ(tile.stateLabel1()->textFormat(), Qt::PlainText);
  EXPECT_EQ(tile.nameLabel()->textString(), "<b>Ada</b>");
  tile.setName(std::string("Margaret Hamilton"));
  pass(300ms);
  // Wide enough for the whole name between its two margins.
  EXPECT_GE(tile.nameLabel()->width(),
            12 + halvex::kit::naturalTextSize(tile.nameLabel()->displayString()).width());
  tile.setName(std::nullopt);
  pass(300ms);
  EXPECT_EQ(tile.name(), "Margaret Hamilton");
}

// A name or a state text wider than the tile ends in an ellipsis inside it, in every label.
TEST_F(VideoViewTest, LongNamesAndStateTextsAreCutAtTheTail) {
  const std::string name(200, 'W');
  tile.setName(name);
  tile.setLayoutState(2);
  tile.setMuteReason(5);
  tile.setIsAudioMute(false);
  pass(300ms);
  const QString centred = tile.stateLabel1()->text();
  EXPECT_TRUE(centred.endsWith(QChar(0x2026))) << centred.toStdString();
  EXPECT_LE(tile.stateLabel1()->fontMetrics().horizontalAdvance(centred), tile.width());
  EXPECT_LE(tile.audioNameView()->geometry().right(), tile.width() - 1);
  EXPECT_LE(tile.nameLabel()->geometry().right(), tile.width() - 6);
  // A state text is cut the same way when the tile is narrower than it.
  tile.show();
  tile.resize(60, HXVideoView::kHeight);
  const QString state = tile.stateLabel2()->text();
  EXPECT_TRUE(state.endsWith(QChar(0x2026))) << state.toStdString();
  EXPECT_LE(tile.stateLabel2()->fontMetrics().horizontalAdvance(state), 60);
}

TEST_F(VideoViewTest, MicrophoneIconAndCornerLabelFollowAfterTheDelay) {
  tile.setName(std::string("Ada"));
  tile.setIsAudioMute(true);
  pass(100ms);
  EXPECT_FALSE(tile.isAudioMute());
  pass(200ms);
  EXPECT_TRUE(tile.isAudioMute());
  EXPECT_EQ(tile.audioNameView()->textString(), "Ada");
  EXPECT_GT(tile.audioNameView()->width(), 20);
}

TEST_F(VideoViewTest, NetworkLevelsOneToFourOnly) {
  struct Row {
    std::uint64_t level;
    bool iconHidden;
  };
  const Row rows[] = {{1, false}, {4, true},  {2, false},
                      {0, false}, {5, false}, {std::uint64_t(-1), false},
                      {3, true}};
  for (const Row& row : rows) {
    tile.updateNetworkLevel(row.level);
    QCoreApplication::processEvents();
    EXPECT_EQ(tile.audioNameView()->isImg2Hidden(), row.iconHidden) << row.level;
  }
}

TEST_F(VideoViewTest, BorderOnlyForASpeakingCameraWithTheBorderEnabled) {
  tile.setEnableBorder(true);
  tile.setIsActiveSpeaker(true);
  EXPECT_FALSE(tile.borderView()->isHidden());
  tile.setIsActiveSpeaker(false);
  tile.setIsContent(true);
  tile.setIsActiveSpeaker(true);
  EXPECT_TRUE(tile.borderView()->isHidden());
}
