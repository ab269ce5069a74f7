#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "annotation/gl/drawing_command.h"

namespace halvex::annotation {

// One smoothed stroke of the OpenGL whiteboard. The accepted pointer positions are joined by cubic
// Bézier segments (each waits for three new points), every segment is sampled at a third of the
// line width, and every sample is widened into a pair of vertices of one triangle strip. The strip
// trails the pointer by one sample: a sample's pair is written once the next sample is known.
// draw() hands only the vertices added since the last draw to the target.
//
// Plain C++ (no GL): the GL side implements StrokeStripTarget. Main thread only.
class DrawingBezierCommand final : public DrawingCommand {
 public:
  static constexpr std::size_t kNoVertexLimit = std::numeric_limits<std::size_t>::max();
  static constexpr std::size_t kInitialVertexCapacity = 100;

  // `vertexLimit` caps the vertex store, as an allocation failure would: tests use it to reach
  // that path without exhausting memory.
  explicit DrawingBezierCommand(std::int32_t sequenceId, std::size_t vertexLimit = kNoVertexLimit);

  void setInitialPoint(StrokePoint point) override;
  bool moveToPoint(StrokePoint point) override;
  void moveEnd() override;
  void draw(StrokeStripTarget& target) override;
  // Draws every vertex from the first again (nothing calls it during normal drawing).
  void redraw(StrokeStripTarget& target);

  RgbaColor lineColor() const override { return lineColor_; }
  void setLineColor(const RgbaColor& color) override { lineColor_ = color; }
  double lineWidth() const override { return lineWidth_; }
  // A width that is not a finite, non-negative number reads 0 (a stroke that shows nothing).
  void setLineWidth(double width) override;
  double aspect() const override { return aspect_; }
  // An aspect that is not a finite, positive number reads 1.
  void setAspect(double aspect) override;

  bool finished() const { return isFinished_; }
  bool isSaveOnly() const { return isSaveOnly_; }
  void setIsSaveOnly(bool saveOnly) { isSaveOnly_ = saveOnly; }
  std::int32_t sequenceId() const { return sequenceId_; }
  const std::vector<StrokePoint>& getTrackPoints() const { return touchPoints_; }
  std::optional<StrokePoint> lastSamplePoint1() const { return lastSamplePoint1_; }
  std::optional<StrokePoint> lastSamplePoint2() const { return lastSamplePoint2_; }

  // The vertex store: every vertex written so far, and how many of them were drawn.
  std::span<const StrokeVertex> vertices() const { return vertices_; }
  std::size_t verticesTotalCount() const { return vertices_.size(); }
  std::size_t verticesDrawnCount() const { return verticesDrawn_; }
  // Vertices the store holds without growing; 0 once it could not grow (the stroke then stops
  // gaining vertices, and what it has stays drawable).
  std::size_t verticesBufCapability() const;
  // What the next draw hands over: the new vertices, led by the last drawn pair so the strip goes
  // on from where it stopped. Empty when nothing is new.
  std::span<const StrokeVertex> pendingVertices() const;

 private:
  void emitSample(StrokePoint sample);
  void addEndPair(StrokePoint previous, StrokePoint next, bool reversed);
  void addJoinPair(StrokePoint point, StrokePoint prev, StrokePoint next);
  void writePair(StrokePoint at, PairOffset offset);
  bool makeRoomForPair();
  Widening widening() const;

  bool isFinished_ = false;
  std::vector<StrokeVertex> vertices_;
  std::size_t verticesDrawn_ = 0;
  std::size_t vertexLimit_;
  bool storeFailed_ = false;
  bool isSaveOnly_ = false;
  std::int32_t sequenceId_;
  RgbaColor lineColor_;
  double lineWidth_ = 0;
  double aspect_ = 1;
  std::vector<StrokePoint> touchPoints_;
  std::optional<StrokePoint> lastSamplePoint1_;
  std::optional<StrokePoint> lastSamplePoint2_;
};

}  // namespace halvex::annotation
