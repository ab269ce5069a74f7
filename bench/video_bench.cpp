// The floating video window's per-frame costs: taking a 720p frame from the shared area against
// one memcpy of it, and the main thread's cost of showing a frame against a library conversion
// of the same frame to ARGB on the processor (what drawing without the GPU would cost).
#include <benchmark/benchmark.h>
#include <time.h>

#include <QApplication>
#include <QWindow>
#include <cstring>
#include <memory>
#include <vector>

#include "little_window/more_little_reader.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/video_area_writer.h"
#include "platform/shm/video_area_layout.h"

#if HALVEX_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

namespace {

namespace layout = halvex::platform::video_area;
constexpr int kWidth = 1280, kHeight = 720;
constexpr std::size_t kFrameBytes = std::size_t(kWidth) * kHeight * 3 / 2;

struct Area {
  Area() : bytes(new (std::align_val_t(4096)) std::uint8_t[layout::kSegmentSize]()) {
    halvex::little_window::VideoAreaWriter writer(bytes);
    writer.setVideoCount(1);
    writer.setName(0, "Ada");
    writer.writeFrame(0, halvex::little_window::colourBarsI420(kWidth, kHeight, 1), kWidth,
                      kHeight);
  }
  ~Area() { ::operator delete[](bytes, std::align_val_t(4096)); }
  std::uint8_t* bytes;
};

void bumpFrame(std::uint8_t* area) {
  std::uint32_t seq;
  std::memcpy(&seq, area + layout::kFrameSeq, 4);
  ++seq;
  std::memcpy(area + layout::kFrameSeq, &seq, 4);
}

void BM_Memcpy720pFrame(benchmark::State& state) {
  Area area;
  std::vector<std::uint8_t> target(kFrameBytes);
  for (auto _ : state) {
    std::memcpy(target.data(), area.bytes + layout::kFrame0, kFrameBytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFrameBytes));
}
BENCHMARK(BM_Memcpy720pFrame);

// One tick with a new frame: the field reads, the checks and the one copy. The tile holds the
// previous frame, as it does on screen (its renderer lets go of a frame when its draw ends).
void BM_ReadNew720pFrame(benchmark::State& state) {
  Area area;
  halvex::little_window::MoreLittleReader reader([](int, const std::string&) {});
  halvex::little_window::VideoFrame held;
  for (int i = 0; i < 5; ++i) {  // past the frames dropped after a start
    bumpFrame(area.bytes);
    reader.tick(area.bytes, layout::kSegmentSize);
  }
  for (auto _ : state) {
    bumpFrame(area.bytes);
    auto report = reader.tick(area.bytes, layout::kSegmentSize);
    held = std::move(*report.perSlot[0].frame);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(kFrameBytes));
  state.counters["allocations"] = double(reader.frameAllocations());
}
BENCHMARK(BM_ReadNew720pFrame);

#if HALVEX_HAVE_LIBYUV
void BM_LibyuvI420ToArgb720p(benchmark::State& state) {
  const auto frame = halvex::little_window::colourBarsI420(kWidth, kHeight, 1);
  std::vector<std::uint8_t> argb(std::size_t(kWidth) * kHeight * 4);
  const std::uint8_t* y = frame.data();
  const std::uint8_t* u = y + kWidth * kHeight;
  const std::uint8_t* v = u + (kWidth / 2) * (kHeight / 2);
  for (auto _ : state) {
    libyuv::I420ToARGB(y, kWidth, u, kWidth / 2, v, kWidth / 2, argb.data(), kWidth * 4, kWidth,
                       kHeight);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LibyuvI420ToArgb720p);
#endif

double processSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The main thread's part of showing one new 720p frame in a tile: the hand-over, the texture
// uploads and the draw, and a readback of the tile's pixels in place of the composition.
// `process_ms_per_frame` is the whole process's processor time per frame (Mesa's software
// rasteriser runs on threads of its own).
void BM_MainThreadPerDisplayed720pFrame(benchmark::State& state) {
  static int argc = 1;
  static char name[] = "video_bench";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("DISPLAY")) {
    state.SkipWithError("needs an X display with OpenGL (run under xvfb-run)");
    return;
  }
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  TCRenderLayer layer;
  layer.resize(240, 135);
  layer.show();
  for (int i = 0; i < 500 && !(layer.windowHandle() && layer.windowHandle()->isExposed()); ++i) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  // The layer makes its GL surface at its first show.
  if (!layer.hasGLSurface()) {
    state.SkipWithError("no OpenGL surface on this platform");
    return;
  }
  const auto bytes = halvex::little_window::colourBarsI420(kWidth, kHeight, 1);
  auto buffer = std::make_shared<halvex::little_window::FrameBuffer>(bytes.size());
  std::memcpy(buffer->bytes.get(), bytes.data(), bytes.size());
  halvex::little_window::VideoFrame frame{buffer, bytes.size(), kWidth, kHeight, 0};
  layer.startRendering();
  const double processStart = processSeconds();
  for (auto _ : state) {
    layer.inputFrame(frame);
    // Draws into the tile's framebuffer and reads the 240 x 135 result back: the upload and the
    // draw, plus a small readback that stands in for the window's composition.
    benchmark::DoNotOptimize(layer.grabFramebuffer());
  }
  state.counters["process_ms_per_frame"] =
      (processSeconds() - processStart) * 1e3 / double(state.iterations());
  state.counters["drawn"] = double(layer.drawnFrames());
}
BENCHMARK(BM_MainThreadPerDisplayed720pFrame)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
