#pragma once

#include "annotation/whiteboard_tools.h"

namespace halvex::annotation {

// A stroke colour as the fragment shader writes it: premultiplied by its alpha, because the
// canvas's framebuffer is composited as premultiplied colour (a translucent highlighter keeps its
// hue; a zero alpha is no colour at all, which is how the eraser clears a transparent canvas).
struct PremultipliedColor {
  float r = 0;
  float g = 0;
  float b = 0;
  float a = 0;
  friend bool operator==(const PremultipliedColor&, const PremultipliedColor&) = default;
};

inline PremultipliedColor premultiplied(const RgbaColor& color) {
  const auto r = static_cast<float>(color.red);
  const auto g = static_cast<float>(color.green);
  const auto b = static_cast<float>(color.blue);
  const auto a = static_cast<float>(color.alpha);
  if (!(a > 0)) return {};
  if (a >= 1) return {r, g, b, 1.0f};
  return {r * a, g * a, b * a, a};
}

}  // namespace halvex::annotation
