#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "annotation/whiteboard_tools.h"
#include "shell/message/json_value_fwd.h"

// The stroke text: how strokes travel between the canvas and the main client, as the ActionValue
// text of ActionTarget 8 messages (out: ActionType 22, in: ActionType 26). Coordinates are
// standard units: 0 to 1000 across the canvas, origin top-left; widths are device pixels.
namespace halvex::annotation {

// Flags the reader hands to the canvas with every line. On the wire's meaning: never renumber.
enum LineFlag : unsigned {
  LineFlagCarriesC = 1,  // the message-level "c" is a non-empty text
  LineFlagSaveOnly = 2,  // the local user's own stroke coming back: held, not painted
  LineFlagStart = 4,     // the first point carries a colour text: the line starts (again)
  LineFlagFinish = 8,    // the last point carries "w" 0: the line is finished
};

struct StandardPoint {
  double x = 0;
  double y = 0;
  bool operator==(const StandardPoint&) const = default;
};

// "#rrggbbaa" in lower case, each component times 255 cut toward zero (and kept within 0-255).
std::string colorText(const RgbaColor& color);

// Reads a colour text as the reader does: the first character is dropped, the rest read as
// hexadecimal (its leading hex digits; saturating at 64 bits) and the lowest four bytes taken as
// red, green, blue, alpha. Exactly six digits ("#rrggbb") read as the opaque colour rrggbb.
// "#0", "0", "00000000" or nothing after the first character read as the clear colour.
RgbaColor colorFromText(std::string_view text);

// One of the two stroke texts a finished local stroke leaves as: compact JSON and a newline.
// The first message (isStart) carries the first point with "c" and "w"; the second (isFinish)
// marks its last point with "w": 0.
std::string writeStrokeText(const RgbaColor& color, double standardWidth,
                            const std::vector<StandardPoint>& points, bool isStart, bool isFinish);

// What an incoming stroke text asks of the canvas.
struct StrokeMessage {
  enum class Kind { Ignored, Line, Clear };
  Kind kind = Kind::Ignored;
  std::int32_t sequenceId = 0;
  RgbaColor color{0, 0, 0, 1};  // black and width 200 stand only when "p" is empty
  double width = 200.0;         // standard width; never negative or non-finite
  std::vector<StandardPoint> points;
  unsigned flags = 0;
};

// Reads an incoming stroke text: `value` is the JSON text or an already decoded object. Anything
// that is not a JSON object, or whose "type" is not 1 or 2, is Ignored. `ownUserId` is the local
// user's id; an absent or empty one matches no sender. Points with non-finite coordinates are
// dropped; a non-finite or negative width reads as 0.
StrokeMessage readStrokeText(const JsonValue& value, const std::optional<std::string>& ownUserId);

}  // namespace halvex::annotation
