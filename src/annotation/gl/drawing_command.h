#pragma once

#include <span>

#include "annotation/gl/stroke_color.h"
#include "annotation/gl/stroke_geometry.h"

namespace halvex::annotation {

// Where a command draws: the GL side of the stroke view implements it; tests record the calls.
class StrokeStripTarget {
 public:
  virtual ~StrokeStripTarget() = default;
  // Draws `vertices` (clip coordinates) as one triangle strip in `color`.
  virtual void drawTriangleStrip(std::span<const StrokeVertex> vertices,
                                 const PremultipliedColor& color) = 0;
};

// One drawing of the OpenGL whiteboard: it takes the pointer positions of a stroke in clip
// coordinates and draws what they add.
class DrawingCommand {
 public:
  virtual ~DrawingCommand() = default;
  virtual void setInitialPoint(StrokePoint point) = 0;
  // True when the call added something to draw.
  virtual bool moveToPoint(StrokePoint point) = 0;
  virtual void moveEnd() = 0;
  virtual void draw(StrokeStripTarget& target) = 0;
  virtual RgbaColor lineColor() const = 0;
  virtual void setLineColor(const RgbaColor& color) = 0;
  // Full width in clip units (2 is the view's width).
  virtual double lineWidth() const = 0;
  virtual void setLineWidth(double width) = 0;
  // The view's width / height.
  virtual double aspect() const = 0;
  virtual void setAspect(double aspect) = 0;
};

}  // namespace halvex::annotation
