// The floating video window as it runs: halvex-subapp with the window shown and four tiles of
// test video (halvex-peer --video 4: two 1280 x 720 and two 640 x 360 at 30 frames a second).
// Counts the processor time per shown frame, of the main thread and of the whole process (from
// /proc), with the frames the tiles drew (the program prints them at hide), the draws a second
// per tile and the memory before and during the video. The baseline, measured in the same run,
// is libyuv's I420-to-ARGB conversion of the same frames: what drawing them without the GPU would
// cost on one core. HALVEX_VIDEO_SECONDS sets the measured span (20 s by default).
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>
#include <vector>

#include "little_window/video_area_writer.h"
#include "support/companion_process.h"

#if HALVEX_HAVE_LIBYUV
#include <libyuv/convert_argb.h>
#endif

namespace {

constexpr const char* kShow = R"({"ActionTarget": 5, "ActionType": 10})";
constexpr const char* kHide = R"({"ActionTarget": 5, "ActionType": 11})";

double measuredSeconds() {
  const char* text = std::getenv("HALVEX_VIDEO_SECONDS");
  const double seconds = text ? std::atof(text) : 20.0;
  return seconds > 0 ? seconds : 20.0;
}

// The frames drawn during the last show, from the line the program prints at hide.
long long framesOfLastShow(const std::string& output) {
  static const std::regex line(R"(MoreLittle: (\d+) frames drawn while shown)");
  long long frames = -1;
  for (auto it = std::sregex_iterator(output.begin(), output.end(), line);
       it != std::sregex_iterator(); ++it)
    frames = std::stoll((*it)[1]);
  return frames;
}

double threadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

#if HALVEX_HAVE_LIBYUV
// Milliseconds of one core to convert one frame of w x h to ARGB.
double libyuvMsPerFrame(int w, int h) {
  const auto frame = halvex::little_window::colourBarsI420(w, h, 1);
  std::vector<std::uint8_t> argb(std::size_t(w) * h * 4);
  const std::uint8_t* y = frame.data();
  const std::uint8_t* u = y + std::size_t(w) * h;
  const std::uint8_t* v = u + std::size_t(w / 2) * (h / 2);
  const int rounds = 200;
  const double start = threadSeconds();
  for (int i = 0; i < rounds; ++i) {
    libyuv::I420ToARGB(y, w, u, w / 2, v, w / 2, argb.data(), w * 4, w, h);
    benchmark::ClobberMemory();
  }
  return (threadSeconds() - start) * 1e3 / rounds;
}
#endif

void BM_VideoWindowFourTiles(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("needs an X display (run under xvfb-run)");
    return;
  }
  for (auto _ : state) {
    bench::ChildProcess companion(bench::buildPath("src/halvex-subapp"), {});
    if (!companion.waitUntilListening(std::chrono::seconds(10))) {
      state.SkipWithError("halvex-subapp did not start listening");
      return;
    }
    const std::string peer = bench::buildPath("tools/halvex-peer/halvex-peer");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const bench::ProcessSample idle = bench::sampleProcess(companion.pid());
    bench::ChildProcess video(peer, {"--video", "4"});
    // A first show builds the window and its GL surfaces; the figures come from the second.
    companion.runBeside(peer, {kShow});
    std::this_thread::sleep_for(std::chrono::seconds(3));
    companion.runBeside(peer, {kHide});
    companion.runBeside(peer, {kShow});
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const double seconds = measuredSeconds();
    const bench::ProcessSample before = bench::sampleProcess(companion.pid());
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const bench::ProcessSample after = bench::sampleProcess(companion.pid());
    const double span =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    companion.runBeside(peer, {kHide});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const long long frames = framesOfLastShow(companion.output());
    if (frames <= 0) {
      state.SkipWithError("no frames drawn (no OpenGL?)");
      return;
    }
    // The frames of the whole show, about a second more than the measured span: scaled to it.
    const double shownFrames = double(frames) * span / (span + 1.0);
    const double mainMs = (after.mainThreadCpuSeconds - before.mainThreadCpuSeconds) * 1e3;
    const double processMs = bench::cpuSecondsBetween(before, after) * 1e3;
    state.counters["main_ms_per_frame"] = mainMs / shownFrames;
    state.counters["process_ms_per_frame"] = processMs / shownFrames;
    state.counters["draws_per_s_per_tile"] = shownFrames / span / 4;
    state.counters["cpu_percent"] = 100.0 * processMs / 1e3 / span;
    state.counters["rss_idle_mb"] = double(idle.residentKiB) / 1024.0;
    state.counters["rss_video_mb"] = double(after.residentKiB) / 1024.0;
#if HALVEX_HAVE_LIBYUV
    // Half the shown frames are 720p, half 360p.
    const double baseline = (libyuvMsPerFrame(1280, 720) + libyuvMsPerFrame(640, 360)) / 2;
    state.counters["libyuv_ms_per_frame"] = baseline;
    state.counters["main_vs_libyuv"] = mainMs / shownFrames / baseline;
    state.counters["process_vs_libyuv"] = processMs / shownFrames / baseline;
#endif
  }
}
BENCHMARK(BM_VideoWindowFourTiles)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
