// The idle companion: what halvex-subapp costs while nothing happens, started with nothing shown
// and with the content bar shown (a stand-in main client answering it). Reports CPU (percent of
// one core), wake-ups per second (context switches of all its threads) and resident memory, over
// HALVEX_IDLE_SECONDS (30 by default) after two seconds of warm-up. The baseline is the same figures for a process that only
// sleeps, so the counting itself is visible.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/companion_process.h"

namespace {

double idleSeconds() {
  const char* text = std::getenv("HALVEX_IDLE_SECONDS");
  const double seconds = text ? std::atof(text) : 30.0;
  return seconds > 0 ? seconds : 30.0;
}

void measure(benchmark::State& state, const bench::ChildProcess& process) {
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double seconds = idleSeconds();
  const bench::ProcessSample before = bench::sampleProcess(process.pid());
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const bench::ProcessSample after = bench::sampleProcess(process.pid());
  state.counters["cpu_percent"] = 100.0 * bench::cpuSecondsBetween(before, after) / seconds;
  state.counters["wakeups_per_s"] = double(after.contextSwitches - before.contextSwitches) / seconds;
  state.counters["rss_mb"] = double(after.residentKiB) / 1024.0;
}

void runIdle(benchmark::State& state, bool showBar) {
  for (auto _ : state) {
    bench::ChildProcess companion(bench::buildPath("src/halvex-subapp"), {});
    if (!companion.waitUntilListening(std::chrono::seconds(10))) {
      state.SkipWithError("halvex-subapp did not start listening");
      return;
    }
    const std::string peer = bench::buildPath("tools/halvex-peer/halvex-peer");
    if (showBar) {
      // As in a meeting: the main client answers the bar's queries (its microphone level, ten
      // times a second). Without it every query would fail and be logged.
      companion.startBeside(peer, {"--listen"});
      if (companion.runBeside(peer, {R"({"ActionTarget": 2, "ActionType": 10})"}) != 0) {
        state.SkipWithError("the content bar could not be shown");
        return;
      }
    }
    measure(state, companion);
  }
}

void BM_IdleNothingShown(benchmark::State& state) { runIdle(state, false); }
BENCHMARK(BM_IdleNothingShown)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleContentBarShown(benchmark::State& state) { runIdle(state, true); }
BENCHMARK(BM_IdleContentBarShown)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Baseline_SleepingProcess(benchmark::State& state) {
  for (auto _ : state) {
    bench::ChildProcess sleeper("/bin/sleep", {"3600"});
    measure(state, sleeper);
  }
}
BENCHMARK(BM_Baseline_SleepingProcess)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
