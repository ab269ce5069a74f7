#pragma once

#include <QColor>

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

inline PremultipliedColor premultiplied(const QColor& color) {
  const float a = static_cast<float>(color.alphaF());
  if (!(a > 0)) return {};
  if (a >= 1) {
    return {static_cast<float>(color.redF()), static_cast<float>(color.greenF()),
            static_cast<float>(color.blueF()), 1.0f};
  }
  return {static_cast<float>(color.redF()) * a, static_cast<float>(color.greenF()) * a,
          static_cast<float>(color.blueF()) * a, a};
}

}  // namespace halvex::annotation
