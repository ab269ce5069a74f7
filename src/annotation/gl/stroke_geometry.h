#pragma once

// The plane geometry of a smoothed stroke in OpenGL clip coordinates (-1 to 1, y upwards): the
// helpers the smoothing uses and the two ways a point of the stroke is widened into a pair of
// triangle-strip vertices. No GL here, so the numbers can be checked exactly.

#include <optional>

namespace halvex::annotation {

struct StrokePoint {
  double x = 0;
  double y = 0;
  friend bool operator==(const StrokePoint&, const StrokePoint&) = default;
};

// One vertex as the GL side uploads it: three floats, 12 bytes.
struct StrokeVertex {
  float x = 0;
  float y = 0;
  float z = 0;
};
static_assert(sizeof(StrokeVertex) == 12, "vertices are uploaded as tightly packed float triples");

// Below this a length is treated as zero: a pair built on it would divide by (almost) nothing and
// write NaN or infinite vertices, which some drivers turn into screen-wide triangles.
inline constexpr double kDegenerateLength = 1e-6;

// The square root, in single precision, of dx² + dy².
double distanceOfPoints(StrokePoint a, StrokePoint b);
StrokePoint midPoint(StrokePoint a, StrokePoint b);
// (b.y - a.y, -(b.x - a.x)): a→b turned a quarter clockwise (clip y is upwards).
StrokePoint perpendicular(StrokePoint a, StrokePoint b);
// The direction of a→b in [0, 2π), with the arctangent taken in single precision.
double angleBetweenPoints(StrokePoint a, StrokePoint b);
// angle(b1→b2) - angle(a1→a2), plus 2π when negative.
double angleBetweenLines(StrokePoint a1, StrokePoint a2, StrokePoint b1, StrokePoint b2);

// The pair written at a point is point + offset, then point - offset.
struct PairOffset {
  float x = 0;
  float y = 0;
};

// The stroke's widening parameters: half the full width in clip units (single precision, as
// uploaded) and the view's width/height, which scales vertical offsets so the stroke keeps its
// width in pixels whatever the view's shape.
struct Widening {
  float halfWidth = 0;
  double aspect = 1;
};

// Square to the segment previous→next, at next; `reversed` writes the pair the other way round (the
// first pair of a stroke is built from the following point backwards). Nullopt when the segment
// is shorter than kDegenerateLength.
std::optional<PairOffset> endPairOffset(StrokePoint previous, StrokePoint next, bool reversed,
                                        const Widening& widening);

// What the pair at a corner p between prev and next is: a mitre along the corner's bisector, or,
// for a straight run (or a full turn back), the end pair of prev→p.
struct JoinPair {
  enum class Kind { Mitre, EndPair, Skipped };
  Kind kind = Kind::Skipped;
  PairOffset offset;
};

// The mitred pair at p; the mitre is held within 1.5 half widths. Skipped when prev or next lies
// within kDegenerateLength of p.
JoinPair joinPairOffset(StrokePoint p, StrokePoint prev, StrokePoint next,
                        const Widening& widening);

}  // namespace halvex::annotation
