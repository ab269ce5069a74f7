#pragma once

// Numbers the annotation pieces share: the toolbar's notification name with the tool and colour
// indices it carries, and the line flags the stroke reader hands to a canvas with each line. The
// toolbar, the stroke reader and both canvases read the same numbers, so they live in one header.

#include <cstdint>

namespace halvex::annotation {

// Posted with the user info {"toolIndex": tool, "colorIndex": colour}.
inline constexpr char kHXWhiteboardToolbarSelectedChangedNotificaton[] =
    "HXWhiteboardToolbarSelectedChangedNotificaton";
inline constexpr char kToolIndexKey[] = "toolIndex";
inline constexpr char kColorIndexKey[] = "colorIndex";

// The numbers travel in the toolbar's messages to the main client: never renumber them.
enum HXWhiteboardTool : std::int64_t {
  HXWhiteboardToolMouse = 0,
  HXWhiteboardToolPen = 1,
  HXWhiteboardToolHighlighter = 2,
  HXWhiteboardToolEraser = 3,
  HXWhiteboardToolClear = 4,
};

// The numbers travel in the toolbar's messages to the main client: never renumber them. Any value
// outside 1 to 3 is read as red.
enum HXWhiteboardColor : std::int64_t {
  HXWhiteboardColorYellow = 1,
  HXWhiteboardColorBlack = 2,
  HXWhiteboardColorBlue = 3,
  HXWhiteboardColorRed = 4,
};

// Bits of the flags passed with each remote line; they follow the stroke text of the main client.
enum LineFlag : std::uint32_t {
  LineFlagCarriesC = 1,  // the message-level "c" is a non-empty text
  LineFlagSaveOnly = 2,  // the local user's own stroke coming back: kept, never painted
  LineFlagStart = 4,     // the first point carries a colour: the line (re)starts
  LineFlagFinish = 8,    // the last point carries "w" 0: the line is finished
};

}  // namespace halvex::annotation
