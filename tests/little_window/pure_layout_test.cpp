#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "little_window/little_layout.h"
#include "little_window/render/render_frame.h"
#include "little_window/render/render_pacer.h"
#include "little_window/tile_state_text.h"

using halvex::little_window::layoutFor;
using halvex::little_window::MoreLittleLayoutType;

TEST(LittleLayoutTest, HeightsAndTilesForEveryLayout) {
  struct Row {
    MoreLittleLayoutType type;
    int count;
    std::optional<int> speaker;
    int height;
    std::array<int, 4> tileTops;  // -1: hidden
  };
  const Row rows[] = {
      {MoreLittleLayoutType::Mini, 4, 2, 72, {-1, -1, -1, -1}},
      {MoreLittleLayoutType::Little, 4, std::nullopt, 207, {36, -1, -1, -1}},
      {MoreLittleLayoutType::Little, 4, 2, 207, {-1, -1, 36, -1}},
      {MoreLittleLayoutType::Multi, 0, std::nullopt, 207, {36, -1, -1, -1}},
      {MoreLittleLayoutType::Multi, 1, std::nullopt, 207, {36, -1, -1, -1}},
      {MoreLittleLayoutType::Multi, 2, std::nullopt, 344, {36, 173, -1, -1}},
      {MoreLittleLayoutType::Multi, 3, 1, 481, {36, 173, 310, -1}},
      {MoreLittleLayoutType::Multi, 4, std::nullopt, 618, {36, 173, 310, 447}},
      {MoreLittleLayoutType::Multi, 5, std::nullopt, 207, {36, -1, -1, -1}},
  };
  for (const Row& row : rows) {
    const auto layout = layoutFor(row.type, row.count, row.speaker);
    EXPECT_EQ(layout.windowHeight, row.height) << int(row.type) << " " << row.count;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& tile = layout.tiles[i];
      EXPECT_EQ(tile.shown, row.tileTops[i] >= 0) << int(row.type) << " tile " << i;
      if (tile.shown) {
        EXPECT_EQ(tile.y, row.tileTops[i]);
        EXPECT_EQ(tile.height, 135);
        // The strip below the last tile is the bottom bar.
        EXPECT_LE(tile.y + tile.height + 36, layout.windowHeight);
      }
    }
  }
}

TEST(TileStateTextTest, KeyForEveryState) {
  struct Row {
    int state, reason;
    bool content;
    const char* key;
  };
  const Row rows[] = {
      {3, 9, false, "STR_MEETING_VIDEOVIEW_REQUEST_VIDEO"},
      {0, 1, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO"},
      {2, 0, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO"},
      {2, 9, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO"},
      {2, 1, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO_BAD"},
      {2, 2, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO_NOT_OPEN"},
      {2, 3, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO_BY_HOSTER"},
      {2, 4, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO_BUSY"},
      {2, 5, false, "STR_MEETING_VIDEOVIEW_ANSWERING_PHONE_CALL"},
      {11, 0, false, "STR_MEETING_VIDEOVIEW_NO_CPU_RESOURCE"},
      {7, 0, false, "STR_MEETING_VIDEOVIEW_AUDIOING"},
      {9, 0, true, "STR_MEETING_VIDEOVIEW_AUDIOING"},
      {8, 0, false, "STR_MEETING_VIDEOVIEW_AUDIOING"},
      {8, 0, true, "STR_MEETING_VIDEOVIEW_SHARING_AUDIO_FILE"},
      {-3, 0, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO"},
      {12, 0, false, "STR_MEETING_VIDEOVIEW_STOP_VIDEO"},
  };
  for (const Row& row : rows)
    EXPECT_STREQ(halvex::little_window::stateTextKey(row.state, row.reason, row.content), row.key)
        << row.state << "/" << row.reason;
}

TEST(RenderPlacementTest, FillOrFitByAspects) {
  struct Row {
    double w, h;
    std::uint32_t viewW, viewH;
    bool content;
    float left, bottom;
  };
  const Row rows[] = {
      {640, 360, 240, 135, false, -1, -1},            // same aspect: the whole view
      {640, 480, 240, 135, false, -1, -1.3333f},      // fill: top and bottom cut
      {360, 640, 240, 135, false, -0.31640625f, -1},  // turned: fit with side bars
      {640, 480, 240, 135, true, -0.75f, -1},         // content: fit
      {1280, 360, 240, 135, true, -1, -0.5f},         // wide content: bars above and below
  };
  for (const Row& row : rows) {
    const auto quad =
        HXRender::placementVertices(row.w, row.h, 1, 1, row.viewW, row.viewH, row.content);
    EXPECT_NEAR(quad[0], row.left, 1e-3) << row.w << "x" << row.h;
    EXPECT_NEAR(quad[1], row.bottom, 1e-3) << row.w << "x" << row.h;
    EXPECT_FLOAT_EQ(quad[2], -quad[0]);
    EXPECT_FLOAT_EQ(quad[5], -quad[1]);
  }
}

TEST(RenderFrameTest, FramesMustFitTheirBytesAndTheTextureLimit) {
  std::vector<std::uint8_t> bytes(640 * 360 * 3 / 2);
  HXRender::RenderFrame frame{false, 640, 360, 0, 1, 1, bytes.data(), bytes.size()};
  EXPECT_TRUE(HXRender::frameFits(frame, 8192));
  struct Row {
    std::uint32_t w, h;
    std::size_t length;
    std::int64_t maxTexture;
  };
  const Row bad[] = {
      {0, 360, bytes.size(), 8192},   {640, 0, bytes.size(), 8192},
      {640, 361, bytes.size(), 8192}, {640, 360, bytes.size() - 1, 8192},
      {640, 360, bytes.size(), 512},  {0xFFFFFFFF, 0xFFFFFFFF, bytes.size(), 1LL << 40}};
  for (const Row& row : bad) {
    HXRender::RenderFrame f = frame;
    f.width = row.w;
    f.height = row.h;
    f.length = row.length;
    EXPECT_FALSE(HXRender::frameFits(f, row.maxTexture)) << row.w << "x" << row.h;
  }
  frame.data = nullptr;
  EXPECT_FALSE(HXRender::frameFits(frame, 8192));
}

TEST(RenderFrameTest, TextureTablesTurnAndMirror) {
  // Rotation 0 shows the frame's top row at the top; 90 puts its first column at the top.
  EXPECT_EQ(HXRender::textureCoordinates(0, false), (HXRender::Quad{0, 1, 1, 1, 0, 0, 1, 0}));
  EXPECT_EQ(HXRender::textureCoordinates(1, false), (HXRender::Quad{1, 1, 1, 0, 0, 1, 0, 0}));
  EXPECT_EQ(HXRender::textureCoordinates(3, true), (HXRender::Quad{0, 1, 0, 0, 1, 1, 1, 0}));
  EXPECT_EQ(HXRender::textureCoordinates(9, false), HXRender::textureCoordinates(0, false));
}

TEST(RenderPacerTest, DrawsOnlyStartedNewFramesAtAPositiveRate) {
  halvex::little_window::RenderPacer pacer;
  const double slack = 0.5 / 60;
  EXPECT_FALSE(pacer.mayDraw(1.0, false, 15, true, slack));  // not started
  EXPECT_FALSE(pacer.mayDraw(1.0, true, 15, false, slack));  // nothing new
  EXPECT_FALSE(pacer.mayDraw(1.0, true, 0, true, slack));    // frame rate 0 draws nothing
  EXPECT_FALSE(pacer.mayDraw(1.0, true, -5, true, slack));
  EXPECT_FALSE(pacer.isDue(1.0, false, 15, slack));
  EXPECT_FALSE(pacer.isDue(1.0, true, 0, slack));
  EXPECT_TRUE(pacer.isDue(1.0, true, 15, slack));
  EXPECT_TRUE(pacer.mayDraw(1.0, true, 15, true, slack));
  EXPECT_FALSE(pacer.mayDraw(1.0 + 3.0 / 60, true, 15, true, slack));  // three ticks: too soon
  EXPECT_TRUE(pacer.mayDraw(1.0 + 4.0 / 60, true, 15, true, slack));   // the fourth: due
}

// A link whose ticks run up to 0.4 of a period late, frames arriving at 30 a second: every new
// frame goes out at the first tick at or after 1/15 s, so at 60 Hz a tile draws 15 times a
// second, never 12.
TEST(RenderPacerTest, FifteenDrawsASecondFromSixtyTicksWithLateTicks) {
  for (const double refresh : {60.0, 75.0, 120.0}) {
    halvex::little_window::RenderPacer pacer;
    std::mt19937 random(7);
    const double period = 1.0 / refresh;
    std::uniform_real_distribution<double> lateness(0.0, 0.4 * period);
    double lastFrame = -1, lastDraw = -1;
    int draws = 0;
    double longestGap = 0;
    const int ticks = static_cast<int>(10 * refresh);  // ten seconds
    for (int tick = 0; tick < ticks; ++tick) {
      const double now = tick * period + lateness(random);
      const double newestFrame = std::floor(now * 30) / 30;
      const bool hasNews = newestFrame != lastFrame;
      // What the reader asks before it reads a new frame: will it be drawn at this tick?
      const bool due = pacer.isDue(now, true, 15, period / 2);
      const bool drew = pacer.mayDraw(now, true, 15, hasNews, period / 2);
      EXPECT_EQ(drew, hasNews && due) << refresh << " Hz, tick " << tick;
      if (drew) {
        if (lastDraw >= 0) longestGap = std::max(longestGap, now - lastDraw);
        lastFrame = newestFrame;
        lastDraw = now;
        ++draws;
      }
    }
    // The first tick at or after 1/15 s: at most one period (and the lateness) past it.
    const int ticksPerDraw = static_cast<int>(std::ceil(refresh / 15 - 1e-9));
    EXPECT_NEAR(draws, 10.0 * refresh / ticksPerDraw, 1.0) << refresh << " Hz";
    EXPECT_LT(longestGap, (ticksPerDraw + 0.41) * period) << refresh << " Hz";
  }
}
