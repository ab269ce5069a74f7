#pragma once

// What the GL conversion makes of the test writer's colour bars, for checks of drawn pixels.

#include <QColor>
#include <algorithm>
#include <cmath>
#include <cstdlib>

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
