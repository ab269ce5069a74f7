// The smoothed stroke: samples, widening and incremental drawing against hand-worked strokes.
#include "annotation/gl/drawing_bezier_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "annotation/gl/drawing_stub_commands.h"

using namespace halvex::annotation;

namespace {

constexpr double kTolerance = 1e-6;

struct RecordedStrip {
  std::vector<StrokeVertex> vertices;
  PremultipliedColor color;
};

class RecordingTarget : public StrokeStripTarget {
 public:
  void drawTriangleStrip(std::span<const StrokeVertex> vertices,
                         const PremultipliedColor& color) override {
    strips.push_back({{vertices.begin(), vertices.end()}, color});
  }
  std::vector<RecordedStrip> strips;
};

DrawingBezierCommand stroke(double width, double aspect = 1) {
  DrawingBezierCommand command(7);
  command.setLineWidth(width);
  command.setAspect(aspect);
  command.setLineColor(opaqueRgb(255, 102, 102));
  return command;
}

void expectVertices(std::span<const StrokeVertex> actual,
                    const std::vector<std::pair<double, double>>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "vertex " << i);
    EXPECT_NEAR(actual[i].x, expected[i].first, kTolerance);
    EXPECT_NEAR(actual[i].y, expected[i].second, kTolerance);
    EXPECT_EQ(actual[i].z, 0);
  }
}

}  // namespace

// Five points 0.25 apart on the x axis, width 0.75: the step is 0.25, so the first segment, from
// (0, 0) to the middle of P2 and P4 (0.75, 0), has three samples at 0, 0.25, 0.5 and 0.75. The
// strip trails by one sample; the finish adds the end pair at the last point.
TEST(DrawingBezierCommandTest, StraightLine) {
  DrawingBezierCommand command = stroke(0.75);
  const bool results[] = {command.moveToPoint({0, 0}), command.moveToPoint({0.25, 0}),
                          command.moveToPoint({0.5, 0}), command.moveToPoint({0.75, 0})};
  for (bool added : results) EXPECT_FALSE(added);
  EXPECT_TRUE(command.verticesTotalCount() == 0);
  EXPECT_TRUE(command.moveToPoint({1, 0}));
  expectVertices(
      command.vertices(),
      {{0, -0.375}, {0, 0.375}, {0.25, -0.375}, {0.25, 0.375}, {0.5, -0.375}, {0.5, 0.375}});
  ASSERT_TRUE(command.lastSamplePoint1());
  EXPECT_NEAR(command.lastSamplePoint1()->x, 0.75, kTolerance);
  EXPECT_NEAR(command.lastSamplePoint2()->x, 0.5, kTolerance);

  command.moveEnd();
  EXPECT_TRUE(command.finished());
  expectVertices(command.vertices().subspan(6), {{1, -0.375}, {1, 0.375}});
}

// Three points with a right-angle left turn, width 0.5: no segment, so the points themselves are
// widened: a reversed end pair at the start, a mitre at the corner, an end pair at the end.
TEST(DrawingBezierCommandTest, RightAngleTurn) {
  for (double aspect : {1.0, 2.0}) {
    SCOPED_TRACE(aspect);
    DrawingBezierCommand command = stroke(0.5, aspect);
    command.setInitialPoint({0, 0});
    command.moveToPoint({1, 0});
    command.moveToPoint({1, 1});
    EXPECT_EQ(command.verticesTotalCount(), 0u);
    command.moveEnd();
    const double v = 0.25 * aspect;
    expectVertices(command.vertices(),
                   {{0, -v}, {0, v}, {1.25, -v}, {0.75, v}, {1.25, 1}, {0.75, 1}});
  }
}

// The view's centre is (0, 0) in clip coordinates: a stroke that begins there keeps that point.
TEST(DrawingBezierCommandTest, StrokeStartingAtTheViewCentreKeepsItsFirstPoint) {
  DrawingBezierCommand command = stroke(0.5);
  command.setInitialPoint({0, 0});
  command.moveToPoint({0.5, 0});
  ASSERT_EQ(command.getTrackPoints().size(), 2u);
  EXPECT_EQ(command.getTrackPoints()[0], (StrokePoint{0, 0}));
  command.moveEnd();
  expectVertices(command.vertices(), {{0, -0.25}, {0, 0.25}, {0.5, -0.25}, {0.5, 0.25}});
}

TEST(DrawingBezierCommandTest, RepeatedPointsAreDropped) {
  DrawingBezierCommand command = stroke(0.5);
  command.setInitialPoint({0.2, 0.2});
  EXPECT_FALSE(command.moveToPoint({0.2, 0.2}));
  EXPECT_FALSE(command.moveToPoint({0.2 + 5e-6, 0.2}));
  EXPECT_FALSE(command.moveToPoint({NAN, 0}));
  EXPECT_FALSE(command.moveToPoint({0, INFINITY}));
  command.moveToPoint({0.7, 0.2});
  EXPECT_EQ(command.getTrackPoints().size(), 2u);

  // One point alone draws nothing; two points give two end pairs.
  DrawingBezierCommand single = stroke(0.5);
  single.setInitialPoint({0.1, 0.1});
  single.moveEnd();
  EXPECT_EQ(single.verticesTotalCount(), 0u);
  command.moveEnd();
  EXPECT_EQ(command.verticesTotalCount(), 4u);
}

TEST(DrawingBezierCommandTest, SegmentsAreDrawnAtTheFifthThenEveryThirdPoint) {
  DrawingBezierCommand command = stroke(0.03);
  std::vector<std::size_t> drawnAt;
  for (std::size_t n = 1; n <= 14; ++n)
    if (command.moveToPoint({0.1 * static_cast<double>(n), 0.05 * static_cast<double>(n % 2)}))
      drawnAt.push_back(n);
  EXPECT_EQ(drawnAt, (std::vector<std::size_t>{5, 8, 11, 14}));
}

// Back and forth between two points: samples coincide, so joins would divide by zero. Every
// vertex stays finite and the strip keeps whole pairs.
TEST(DrawingBezierCommandTest, ZigZagWritesOnlyFiniteVertices) {
  DrawingBezierCommand command = stroke(0.06);
  for (int i = 0; i < 40; ++i) command.moveToPoint({i % 2 ? 0.3 : 0.1, 0.1});
  command.moveEnd();
  EXPECT_EQ(command.verticesTotalCount() % 2, 0u);
  for (const StrokeVertex& v : command.vertices()) {
    EXPECT_TRUE(std::isfinite(v.x));
    EXPECT_TRUE(std::isfinite(v.y));
  }
}

// Begun slowly (the first segment is shorter than two steps): the first pair is built backwards
// from the segment's end and still starts on the right of the direction of travel, like every
// later pair, so the strip has no twisted quad at its start.
TEST(DrawingBezierCommandTest, SlowlyBegunStrokeIsWoundLikeEveryLaterPair) {
  DrawingBezierCommand command = stroke(0.3);
  for (int i = 0; i <= 7; ++i) command.moveToPoint({0.02 * i, 0});
  expectVertices(command.vertices(), {{0, -0.15}, {0, 0.15}, {0.06, -0.15}, {0.06, 0.15}});
}

TEST(DrawingBezierCommandTest, SamplingStepIsAtLeastOneHundredth) {
  // Width 0.006 would sample every 0.002; the step is held at 0.01, so the segment from (0, 0) to
  // (0.055, 0) has 5 parts: 6 samples, of which the last waits for the next one.
  DrawingBezierCommand command = stroke(0.006);
  for (double x : {0.0, 0.02, 0.04, 0.05, 0.07}) command.moveToPoint({x, 0});
  EXPECT_EQ(command.verticesTotalCount(), 10u);
}

TEST(DrawingBezierCommandTest, DrawHandsOverOnlyNewVerticesLedByTheLastPair) {
  DrawingBezierCommand command = stroke(0.75);
  RecordingTarget target;
  command.draw(target);
  EXPECT_TRUE(target.strips.empty());

  for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) command.moveToPoint({x, 0});
  command.draw(target);
  ASSERT_EQ(target.strips.size(), 1u);
  EXPECT_EQ(target.strips[0].vertices.size(), 6u);
  EXPECT_EQ(command.verticesDrawnCount(), 6u);
  command.draw(target);
  EXPECT_EQ(target.strips.size(), 1u);  // nothing new

  command.moveEnd();
  command.draw(target);
  ASSERT_EQ(target.strips.size(), 2u);
  expectVertices(target.strips[1].vertices, {{0.5, -0.375}, {0.5, 0.375}, {1, -0.375}, {1, 0.375}});
  EXPECT_EQ(command.verticesDrawnCount(), 8u);

  RecordingTarget again;
  command.redraw(again);
  ASSERT_EQ(again.strips.size(), 1u);
  EXPECT_EQ(again.strips[0].vertices.size(), 8u);
}

TEST(DrawingBezierCommandTest, ColourIsPremultiplied) {
  const struct {
    RgbaColor color;
    PremultipliedColor expected;
  } rows[] = {
      {{1, 0.4, 0.4, 0.5}, {0.5f, 0.2f, 0.2f, 0.5f}},
      {{1, 0.4, 0.4, 1}, {1, 0.4f, 0.4f, 1}},
      {{0.96, 0.96, 0.96, 0}, {0, 0, 0, 0}},
  };
  for (const auto& row : rows) {
    DrawingBezierCommand command = stroke(0.5);
    command.setLineColor(row.color);
    command.setInitialPoint({0, 0});
    command.moveToPoint({0.5, 0.5});
    command.moveEnd();
    RecordingTarget target;
    command.draw(target);
    ASSERT_EQ(target.strips.size(), 1u);
    const PremultipliedColor c = target.strips[0].color;
    EXPECT_FLOAT_EQ(c.r, row.expected.r);
    EXPECT_FLOAT_EQ(c.g, row.expected.g);
    EXPECT_FLOAT_EQ(c.b, row.expected.b);
    EXPECT_FLOAT_EQ(c.a, row.expected.a);
  }
}

// A store that cannot grow stops the stroke where it is: whole pairs only, nothing past the
// capacity, and what is there stays drawable.
TEST(DrawingBezierCommandTest, FullVertexStoreStopsTheStrokeConsistently) {
  for (std::size_t limit : {0u, 5u, 6u}) {
    SCOPED_TRACE(limit);
    DrawingBezierCommand command(1, limit);
    command.setLineWidth(0.75);
    for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) command.moveToPoint({x, 0});
    command.moveEnd();
    EXPECT_LE(command.verticesTotalCount(), limit);
    EXPECT_EQ(command.verticesTotalCount() % 2, 0u);
    EXPECT_EQ(command.verticesBufCapability(), 0u);
    RecordingTarget target;
    command.draw(target);
    EXPECT_EQ(command.verticesDrawnCount(), command.verticesTotalCount());
  }
  DrawingBezierCommand roomy(1);
  EXPECT_GE(roomy.verticesBufCapability(), DrawingBezierCommand::kInitialVertexCapacity);
}

TEST(DrawingBezierCommandTest, UnusableWidthAndAspectReadAsSafeValues) {
  DrawingBezierCommand command(1);
  command.setLineWidth(NAN);
  EXPECT_EQ(command.lineWidth(), 0);
  command.setLineWidth(-1);
  EXPECT_EQ(command.lineWidth(), 0);
  command.setAspect(INFINITY);
  EXPECT_EQ(command.aspect(), 1);
  command.setAspect(0);
  EXPECT_EQ(command.aspect(), 1);
}

TEST(DrawingBezierCommandTest, StubCommandsKeepTheirPointsAndDrawNothing) {
  DrawingLineCommand line;
  line.setInitialPoint({1, 2});
  EXPECT_TRUE(line.moveToPoint({3, 4}));
  EXPECT_EQ(line.firstPoint, (StrokePoint{1, 2}));
  EXPECT_EQ(line.lastPoint, (StrokePoint{3, 4}));
  DrawingPointerCommand pointer;
  EXPECT_TRUE(pointer.moveToPoint({5, 6}));
  EXPECT_EQ(pointer.position, (StrokePoint{5, 6}));
  RecordingTarget target;
  line.draw(target);
  pointer.draw(target);
  EXPECT_TRUE(target.strips.empty());
}
