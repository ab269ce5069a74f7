#pragma once

#include <QPainterPath>
#include <QRect>
#include <QRegion>

namespace halvex::kit {

// Window shapes for drawn outlines. Without a compositor a translucent window shows every pixel of
// its shape opaque, and the pixels a rounded outline leaves transparent turn black: the shape must
// follow the outline. A pixel belongs to the shape when its centre lies inside the outline, so the
// edge pixels kept are at least about half covered by the antialiased fill.

// Every pixel of the outline's bounds tested (small outlines: tips, bubbles).
QRegion outlineShape(const QPainterPath& outline);

// A rounded rectangle's shape: only the squares of `cornerSize` at the four corners of `bounds`
// are tested, the rest of `bounds` is taken whole.
QRegion roundedRectShape(const QPainterPath& outline, const QRect& bounds, int cornerSize);

}  // namespace halvex::kit
