// The caller's cost of one log line: what the calling thread pays before it goes on. The disk work
// runs on the log queue; each run waits for it after the timed loop so runs do not pile up.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "shell/log/ui_log.h"
#include "shell/log/ui_log_file_manager.h"

namespace {

const std::string kMessage =
    R"({"ActionTarget":1,"ActionType":13,"ActionKey":239,"ActionValue":4})";

// The log file of one benchmark, set for as long as this lives: on tmpfs when there is one, so the
// queue keeps up and the figures show the caller alone. Its end waits for the queue to write
// everything, then removes the folder.
class BenchLogFile {
 public:
  BenchLogFile() { UILogFileManager::setFilePath((folder_ / "log.txt").string()); }
  ~BenchLogFile() {
    UILogFileManager::setFilePath("");
    UILogFileManager::drainForTests();
    std::filesystem::remove_all(folder_);
  }
  BenchLogFile(const BenchLogFile&) = delete;
  BenchLogFile& operator=(const BenchLogFile&) = delete;

 private:
  const std::filesystem::path folder_ =
      std::filesystem::path(std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp") /
      ("hx-log-bench-" + std::to_string(::getpid()));
};

void BM_PlainFormat(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = fmt::format("receive message is:{}", kMessage);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PlainFormat);

void BM_LogWithoutPath(benchmark::State& state) {
  UILogFileManager::setFilePath("");
  for (auto _ : state) UILogImpl("UI", UILogLevelInfo, "receive message is:{}", kMessage);
}
BENCHMARK(BM_LogWithoutPath);

void BM_LogWithPath(benchmark::State& state) {
  const BenchLogFile file;
  for (auto _ : state) UILogImpl("UI", UILogLevelInfo, "receive message is:{}", kMessage);
}
BENCHMARK(BM_LogWithPath);

// The file half alone (the system log left out): copying the line into a queued task.
void BM_QueueLineWithPath(benchmark::State& state) {
  const BenchLogFile file;
  const std::string line = "[I] receive message is:" + kMessage;
  for (auto _ : state) UILogFileManager::writeString(line);
}
BENCHMARK(BM_QueueLineWithPath);

// A burst of 100,000 lines, from the first queued to the last synced on disk: the queue writes
// them in batches through the open file, one sync per batch.
void BM_BurstOnDisk(benchmark::State& state) {
  const BenchLogFile file;
  const std::string line = "[I] receive message is:" + kMessage;
  UILogFileManager::drainForTests();  // the file open before the first run
  for (auto _ : state) {
    for (int n = 0; n < 100000; ++n) UILogFileManager::writeString(line);
    UILogFileManager::drainForTests();
  }
}
BENCHMARK(BM_BurstOnDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
