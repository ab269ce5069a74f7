// Vertices per second of the smoothed stroke (Bézier smoothing, sampling, mitred widening) for
// long strokes, against a plain polyline widening of the same pointer positions: what the
// smoothing costs per vertex it writes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "annotation/gl/drawing_bezier_command.h"

namespace {

using halvex::annotation::DrawingBezierCommand;
using halvex::annotation::StrokePoint;
using halvex::annotation::StrokeVertex;

// A wave across the view in clip coordinates, `count` pointer positions as a drag reports them.
std::vector<StrokePoint> wave(int count) {
  std::vector<StrokePoint> points;
  points.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const double t = static_cast<double>(i) / count;
    points.push_back({-0.95 + 1.9 * t, 0.6 * std::sin(t * 40)});
  }
  return points;
}

constexpr double kPenWidth = 0.004;  // 2 standard units
constexpr double kHighlighterWidth = 0.03;

void BM_SmoothedStroke(benchmark::State& state) {
  const auto points = wave(static_cast<int>(state.range(0)));
  const double width = state.range(1) ? kHighlighterWidth : kPenWidth;
  std::size_t vertices = 0;
  for (auto _ : state) {
    DrawingBezierCommand command(0);
    command.setLineWidth(width);
    command.setAspect(16.0 / 9.0);
    for (const StrokePoint& p : points) command.moveToPoint(p);
    command.moveEnd();
    vertices += command.verticesTotalCount();
    benchmark::DoNotOptimize(command.vertices().data());
  }
  state.counters["vertices/s"] =
      benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
  state.counters["vertices/stroke"] = static_cast<double>(vertices) / state.iterations();
}
BENCHMARK(BM_SmoothedStroke)->ArgsProduct({{1000, 10000, 100000}, {0, 1}});

// The baseline: each position gets one pair square to the segment before it.
void BM_PlainPolylineWidening(benchmark::State& state) {
  const auto points = wave(static_cast<int>(state.range(0)));
  const double half = (state.range(1) ? kHighlighterWidth : kPenWidth) / 2;
  const double aspect = 16.0 / 9.0;
  std::size_t vertices = 0;
  for (auto _ : state) {
    std::vector<StrokeVertex> strip;
    strip.reserve(100);
    for (std::size_t i = 1; i < points.size(); ++i) {
      const double dx = points[i].x - points[i - 1].x;
      const double dy = points[i].y - points[i - 1].y;
      const double length = std::hypot(dx, dy);
      if (length < 1e-6) continue;
      const auto ox = static_cast<float>(dy / length * half);
      const auto oy = static_cast<float>(-dx / length * half * aspect);
      const auto x = static_cast<float>(points[i].x);
      const auto y = static_cast<float>(points[i].y);
      strip.push_back({x + ox, y + oy, 0});
      strip.push_back({x - ox, y - oy, 0});
    }
    vertices += strip.size();
    benchmark::DoNotOptimize(strip.data());
  }
  state.counters["vertices/s"] =
      benchmark::Counter(static_cast<double>(vertices), benchmark::Counter::kIsRate);
  state.counters["vertices/stroke"] = static_cast<double>(vertices) / state.iterations();
}
BENCHMARK(BM_PlainPolylineWidening)->ArgsProduct({{1000, 10000, 100000}, {0, 1}});

}  // namespace

BENCHMARK_MAIN();
