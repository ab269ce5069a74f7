#pragma once

// What the GL conversion makes of the test writer's colour bars, for checks of drawn pixels.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "little_window/video_area_writer.h"

// BT.601 limited range, as the shader converts.
inline QColor expectedRgb(int bar) {
  const auto& c = halvex::little_window::colourBar(bar);
  const double y = 1.1643 * (c.y / 255.0 - 0.0625), u = c.u / 255.0 - 0.5, v = c.v / 255.0 - 0.5;
  auto channel = [](double x) { return int(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
  return QColor(channel(y + 1.5958 * v), channel(y - 0.39173 * u - 0.81290 * v),
                channel(y + 2.017 * u));
}

inline bool near(QColor got, QColor want, int tolerance = 8) {
  return std::abs(got.red() - want.red()) <= tolerance &&
         std::abs(got.green() - want.green()) <= tolerance &&
         std::abs(got.blue() - want.blue()) <= tolerance;
}

// Each of the eight bars of a 240 x 135 tile's picture, at its middle, has its converted colour.
inline void expectColourBars(const QImage& image) {
  for (int bar = 0; bar < 8; ++bar) {
    const QPoint at(15 + 30 * bar, 67);
    EXPECT_TRUE(near(image.pixelColor(at), expectedRgb(bar)))
        << "bar " << bar << " got " << image.pixelColor(at).name().toStdString();
  }
}

// Eight vertical bars of equal width, no counter.
inline std::vector<std::uint8_t> plainBars(int w, int h) {
  std::vector<std::uint8_t> frame(std::size_t(w) * h * 3 / 2);
  std::uint8_t* u = frame.data() + std::size_t(w) * h;
  std::uint8_t* v = u + std::size_t(w / 2) * (h / 2);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      frame[std::size_t(y) * w + x] = halvex::little_window::colourBar(x * 8 / w).y;
  for (int y = 0; y < h / 2; ++y)
    for (int x = 0; x < w / 2; ++x) {
      u[std::size_t(y) * (w / 2) + x] = halvex::little_window::colourBar(2 * x * 8 / w).u;
      v[std::size_t(y) * (w / 2) + x] = halvex::little_window::colourBar(2 * x * 8 / w).v;
    }
  return frame;
}

// A white square of `side` in the top-left corner of a grey w x h frame: each quarter turn
// clockwise and each mirroring (left and right swapped after the turn) puts it in a corner of its
// own, so a turn of 180 degrees cannot pass for a mirror or a turn one way for the other.
inline std::vector<std::uint8_t> cornerMarkerI420(int w, int h, int side) {
  std::vector<std::uint8_t> frame(std::size_t(w) * h * 3 / 2, 128);
  for (int y = 0; y < side; ++y) std::fill_n(frame.data() + std::size_t(y) * w, side, 235);
  return frame;
}

// Where the marker shows for each turn and mirroring: 0 left / top, 1 right / bottom.
struct MarkerCorner {
  std::uint16_t rotation;
  bool mirror;
  int right, below;
};
inline constexpr MarkerCorner kMarkerCorners[] = {
    {0, false, 0, 0}, {0, true, 1, 0}, {1, false, 1, 0}, {1, true, 0, 0},
    {2, false, 1, 1}, {2, true, 0, 1}, {3, false, 0, 1}, {3, true, 1, 1}};
