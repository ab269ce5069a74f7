#pragma once

// Starting the real program (or another executable) as a child for the whole-process benchmarks:
// each child gets a runtime folder of its own, so its port never meets another companion's.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

class ChildProcess {
 public:
  // Starts `program` with `arguments`; XDG_RUNTIME_DIR is a new private folder. The child's
  // standard output goes to a file in that folder (output()), its standard error to /dev/null.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t pid() const { return pid_; }
  const std::filesystem::path& runtimeFolder() const { return runtime_; }
  // What the child has written to its standard output so far.
  std::string output() const;

  // Polls until a connection to the companion's port is accepted; false after `limit`.
  bool waitUntilListening(std::chrono::milliseconds limit) const;
  // Runs another program with the same runtime folder and waits for it (its output is dropped).
  int runBeside(const std::string& program, const std::vector<std::string>& arguments) const;
  // Starts another program with the same runtime folder (its output is dropped); it is stopped
  // with this one.
  void startBeside(const std::string& program, const std::vector<std::string>& arguments);
  void stop();

 private:
  std::filesystem::path runtime_;
  pid_t pid_ = -1;
  std::vector<pid_t> beside_;
};

// What the kernel counts for a process, summed over its threads.
struct ProcessSample {
  double cpuSeconds = 0;            // user + system time, in clock ticks (10 ms)
  double mainThreadCpuSeconds = 0;  // the same for the main thread alone, to the nanosecond
  // Each live thread's time on the processor, to the nanosecond (empty where the kernel keeps no
  // such count).
  std::map<pid_t, double> threadCpuSeconds;
  long long contextSwitches = 0;  // voluntary + involuntary: each one a wake-up or a preemption
  long long residentKiB = 0;
};
ProcessSample sampleProcess(pid_t pid);

// The process's processor time between two samples: to the nanosecond when every thread of
// `before` still runs at `after` (threads that started between count whole), else in clock ticks.
double cpuSecondsBetween(const ProcessSample& before, const ProcessSample& after);

std::string buildPath(const std::string& relative);

}  // namespace bench
