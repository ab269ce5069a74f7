#pragma once

#include <cstdint>
#include <string_view>

namespace halvex::annotation {

// The annotation tools. The numbers travel in ActionKey 227 and in the toolbar's notification:
// never renumber them.
enum HXWhiteboardTool : std::uint64_t {
  HXWhiteboardToolMouse = 0,
  HXWhiteboardToolPen = 1,
  HXWhiteboardToolHighlighter = 2,
  HXWhiteboardToolEraser = 3,
  HXWhiteboardToolClear = 4,
};

// The palette colours; 4 also stands for any other value. On the wire: never renumber them.
enum HXWhiteboardColor : std::uint64_t {
  HXWhiteboardColorYellow = 1,
  HXWhiteboardColorBlack = 2,
  HXWhiteboardColorBlue = 3,
  HXWhiteboardColorRed = 4,
};

// Posted by the toolbar with the user info {"toolIndex", "colorIndex"}; the canvas observes it.
inline constexpr std::string_view HXWhiteboardToolbarSelectedChangedNotificaton =
    "HXWhiteboardToolbarSelectedChangedNotificaton";

// A colour with components from 0 to 1, as the stroke text carries it.
struct RgbaColor {
  double red = 0;
  double green = 0;
  double blue = 0;
  double alpha = 0;
  bool operator==(const RgbaColor&) const = default;
};

// The eraser's colour: fully transparent.
inline constexpr RgbaColor kClearColor{0, 0, 0, 0};

constexpr RgbaColor opaqueRgb(int red, int green, int blue) {
  return {red / 255.0, green / 255.0, blue / 255.0, 1.0};
}

// The palette colour of a colour index; any index other than 1 to 3 is red.
constexpr RgbaColor colorForColorIndex(std::int64_t index) {
  switch (index) {
    case HXWhiteboardColorYellow:
      return opaqueRgb(255, 199, 102);
    case HXWhiteboardColorBlack:
      return opaqueRgb(24, 24, 24);
    case HXWhiteboardColorBlue:
      return opaqueRgb(32, 129, 191);
    default:
      return opaqueRgb(255, 102, 102);
  }
}

// Stroke widths in standard units (device pixels of the canvas's screen).
inline constexpr double kPenStandardWidth = 3;
inline constexpr double kHighlighterStandardWidth = 18;
inline constexpr double kEraserStandardWidth = 30;
inline constexpr double kHighlighterAlpha = 0.5;

// The standard width of a tool: pen 3, highlighter 18, everything else the eraser's 30.
constexpr double standardWidthForTool(std::int64_t tool) {
  if (tool == HXWhiteboardToolPen) return kPenStandardWidth;
  if (tool == HXWhiteboardToolHighlighter) return kHighlighterStandardWidth;
  return kEraserStandardWidth;
}

// The colour a tool draws with: the palette colour (pen), half transparent (highlighter), or the
// clear colour (eraser and anything else).
constexpr RgbaColor strokeColorForTool(std::int64_t tool, std::int64_t colorIndex) {
  RgbaColor color = colorForColorIndex(colorIndex);
  if (tool == HXWhiteboardToolPen) return color;
  if (tool == HXWhiteboardToolHighlighter) {
    color.alpha = kHighlighterAlpha;
    return color;
  }
  return kClearColor;
}

}  // namespace halvex::annotation
