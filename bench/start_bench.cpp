// From start to listening: the time from starting halvex-subapp until its port accepts a
// connection, the moment the main client can first reach it. The baseline is a bare Qt widget
// program from start until its first event-loop turn with a widget shown, on the same display.

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include "support/companion_process.h"

namespace {

using Clock = std::chrono::steady_clock;

void BM_StartToListening(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = Clock::now();
    bench::ChildProcess companion(bench::buildPath("src/halvex-subapp"), {});
    if (!companion.waitUntilListening(std::chrono::seconds(10))) {
      state.SkipWithError("halvex-subapp did not start listening");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_StartToListening)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Baseline_BareQtWidgetStart(benchmark::State& state) {
  const std::string program = bench::buildPath("bench/bare_widget_start");
  for (auto _ : state) {
    const auto start = Clock::now();
    bench::ChildProcess bare(program, {});
    int status = 0;
    ::waitpid(bare.pid(), &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the bare widget program failed");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
}
BENCHMARK(BM_Baseline_BareQtWidgetStart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
