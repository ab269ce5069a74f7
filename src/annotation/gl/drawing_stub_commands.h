#pragma once

// Commands for the shapes the whiteboard names (pointer, line, rectangle, ellipse). They keep
// their points for a later drawing and draw nothing yet; nothing creates them today.

#include "annotation/gl/drawing_command.h"

namespace halvex::annotation {

// The style every stub keeps behind its own fields.
class StyledStubCommand : public DrawingCommand {
 public:
  void moveEnd() override {}
  void draw(StrokeStripTarget&) override {}
  RgbaColor lineColor() const override { return lineColor_; }
  void setLineColor(const RgbaColor& color) override { lineColor_ = color; }
  double lineWidth() const override { return lineWidth_; }
  void setLineWidth(double width) override { lineWidth_ = width; }
  double aspect() const override { return aspect_; }
  void setAspect(double aspect) override { aspect_ = aspect; }

 private:
  RgbaColor lineColor_;
  double lineWidth_ = 0;
  double aspect_ = 0;
};

class DrawingPointerCommand final : public StyledStubCommand {
 public:
  void setInitialPoint(StrokePoint point) override { position = point; }
  bool moveToPoint(StrokePoint point) override {
    position = point;
    return true;
  }
  StrokePoint position;
};

// The two-point shapes: a first point from setInitialPoint, a last one from every move.
class TwoPointStubCommand : public StyledStubCommand {
 public:
  void setInitialPoint(StrokePoint point) override { firstPoint = point; }
  bool moveToPoint(StrokePoint point) override {
    lastPoint = point;
    return true;
  }
  StrokePoint firstPoint;
  StrokePoint lastPoint;
};

class DrawingLineCommand final : public TwoPointStubCommand {};

class DrawingRectangleCommand final : public TwoPointStubCommand {
 public:
  bool fill = false;
};

class DrawingEllipseCommand final : public TwoPointStubCommand {
 public:
  bool fill = false;
};

}  // namespace halvex::annotation
