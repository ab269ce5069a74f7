#include "little_window/render/frame_scaling.h"

#include <gtest/gtest.h>

#include <cstring>

using halvex::little_window::FrameBuffer;
using halvex::little_window::FramePool;
using halvex::little_window::FrameSize;
using halvex::little_window::scaledFrameSize;
using halvex::little_window::scaleFrame;
using halvex::little_window::VideoFrame;

namespace {

struct SizeCase {
  const char* what;
  std::int32_t width, height, rotation, viewWidth, viewHeight;
  bool content;
  FrameSize expected;
};

TEST(FrameScalingTest, ScaledToThePictureTheTileShows) {
  const SizeCase cases[] = {
      {"720p on a tile", 1280, 720, 0, 240, 135, false, {240, 136}},
      {"360p on a tile", 640, 360, 0, 240, 135, false, {240, 136}},
      {"720p on a tile at twice the pixels", 1280, 720, 0, 480, 270, false, {480, 270}},
      // 4:3 fills the 16:9 tile: cropped above and below, so it keeps more rows than shown.
      {"4:3 filling the tile", 640, 480, 0, 240, 135, false, {240, 180}},
      // Turned a quarter, the picture stands in the middle with bars: the frame's width becomes
      // the tile's height.
      {"720p turned a quarter", 1280, 720, 1, 240, 135, false, {136, 76}},
      {"720p turned three quarters", 1280, 720, 3, 240, 135, false, {136, 76}},
      {"4:3 content fitted", 640, 480, 0, 240, 135, true, {180, 136}},
      {"smaller than the tile", 160, 90, 0, 240, 135, false, {160, 90}},
      {"the tile's own size", 240, 136, 0, 240, 135, false, {240, 136}},
      {"odd width", 1279, 720, 0, 240, 135, false, {1279, 720}},
      {"odd height", 1280, 719, 0, 240, 135, false, {1280, 719}},
      {"no view yet", 1280, 720, 0, 0, 0, false, {1280, 720}},
      {"no size", 0, 0, 0, 240, 135, false, {0, 0}},
      {"a sliver scaled to two rows at least", 4096, 2, 0, 240, 135, true, {240, 2}},
  };
  for (const SizeCase& c : cases)
    EXPECT_EQ(scaledFrameSize(c.width, c.height, c.rotation, c.viewWidth, c.viewHeight, c.content),
              c.expected)
        << c.what;
}

// An I420 frame whose four quarters each have a Y, U and V value of their own.
VideoFrame quarters(int w, int h, std::size_t spare = 0) {
  const std::size_t luma = std::size_t(w) * h;
  auto buffer = std::make_shared<FrameBuffer>(luma * 3 / 2 + spare);
  std::uint8_t* y = buffer->bytes.get();
  std::uint8_t* u = y + luma;
  std::uint8_t* v = u + luma / 4;
  for (int row = 0; row < h; ++row)
    for (int col = 0; col < w; ++col)
      y[std::size_t(row) * w + col] = std::uint8_t(40 + 60 * (row >= h / 2) + 120 * (col >= w / 2));
  for (int row = 0; row < h / 2; ++row)
    for (int col = 0; col < w / 2; ++col) {
      const bool bottom = row >= h / 4, right = col >= w / 4;
      u[std::size_t(row) * (w / 2) + col] = std::uint8_t(30 + 100 * bottom + 50 * right);
      v[std::size_t(row) * (w / 2) + col] = std::uint8_t(200 - 100 * bottom - 50 * right);
    }
  return VideoFrame{buffer, luma * 3 / 2, w, h, 3};
}

TEST(FrameScalingTest, PlanesKeepTheirPlacesAndValues) {
  FramePool pool(0);
  const VideoFrame frame = quarters(1280, 720);
  const VideoFrame scaled = scaleFrame(frame, {240, 136}, pool);
  ASSERT_EQ(scaled.width, 240);
  ASSERT_EQ(scaled.height, 136);
  EXPECT_EQ(scaled.rotation, 3);
  ASSERT_EQ(scaled.length, 240u * 136 * 3 / 2);
  const std::uint8_t* y = scaled.data();
  const std::uint8_t* u = y + 240 * 136;
  const std::uint8_t* v = u + 120 * 68;
  // Inside each quarter, away from the edges the filter blends (its sums round down by one).
  struct Probe {
    int row, col;  // in the luma plane
    std::uint8_t y, u, v;
  };
  const Probe probes[] = {{10, 10, 40, 30, 200},
                          {10, 230, 160, 80, 150},
                          {126, 10, 100, 130, 100},
                          {126, 230, 220, 180, 50}};
  for (const Probe& p : probes) {
    EXPECT_NEAR(y[p.row * 240 + p.col], p.y, 1) << p.row << "," << p.col;
    EXPECT_NEAR(u[(p.row / 2) * 120 + p.col / 2], p.u, 1) << p.row << "," << p.col;
    EXPECT_NEAR(v[(p.row / 2) * 120 + p.col / 2], p.v, 1) << p.row << "," << p.col;
  }
}

TEST(FrameScalingTest, BuffersAreReusedOnceTheDrawHasLetGo) {
  FramePool pool(0);
  const VideoFrame frame = quarters(640, 360);
  VideoFrame first = scaleFrame(frame, {240, 136}, pool);
  const FrameBuffer* firstBuffer = first.buffer.get();
  first = {};
  const VideoFrame second = scaleFrame(frame, {240, 136}, pool);
  EXPECT_EQ(second.buffer.get(), firstBuffer);
  // A larger picture (the tile grew) needs a larger buffer; the free one is replaced, not kept.
  const VideoFrame larger = scaleFrame(frame, {480, 270}, pool);
  EXPECT_NE(larger.buffer.get(), second.buffer.get());
  EXPECT_EQ(pool.allocations(), 2u);
}

TEST(FrameScalingTest, FramesThatCannotBeScaledGoAsTheyCame) {
  FramePool pool(0);
  VideoFrame short_ = quarters(1280, 720);
  short_.length -= 1;  // the V plane's last byte is missing
  VideoFrame odd = quarters(1280, 720);
  odd.width = 1279;
  const VideoFrame whole = quarters(1280, 720);
  const struct {
    const char* what;
    VideoFrame frame;
    FrameSize target;
  } cases[] = {
      {"bytes short of the planes", short_, {240, 136}},
      {"odd width", odd, {240, 136}},
      {"no scaling wanted", whole, {1280, 720}},
      {"odd target", whole, {241, 136}},
      {"larger target", whole, {2560, 1440}},
      {"empty target", whole, {0, 0}},
      {"no bytes", VideoFrame{}, {240, 136}},
  };
  for (const auto& c : cases) {
    const VideoFrame got = scaleFrame(c.frame, c.target, pool);
    EXPECT_EQ(got.buffer, c.frame.buffer) << c.what;
    EXPECT_EQ(got.width, c.frame.width) << c.what;
    EXPECT_EQ(got.length, c.frame.length) << c.what;
  }
  EXPECT_EQ(pool.allocations(), 0u);
}

}  // namespace
