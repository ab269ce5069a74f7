#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace halvex::little_window {

// A warning that can come 60 times a second (a bad field in the video area, a frame the renderer
// cannot draw): the first occurrence is logged at once, later ones at most once a minute with the
// number of occurrences in between, so a stuck writer cannot fill the log file and wipe it.
// Not thread-safe: each instance belongs to one thread.
class RepeatLimitedLog {
 public:
  using Clock = std::chrono::steady_clock;
  using Emit = std::function<void(int level, const std::string& line)>;

  static constexpr std::chrono::seconds kInterval{60};

  RepeatLimitedLog(int level, std::string line) : level_(level), line_(std::move(line)) {}

  // Counts one occurrence and logs it when due. True when a line was written.
  bool hit(Clock::time_point now, const Emit& write);
  std::uint64_t suppressed() const { return suppressed_; }

 private:
  int level_;
  std::string line_;
  bool logged_ = false;
  Clock::time_point lastLine_{};
  std::uint64_t suppressed_ = 0;
};

// Writes through UILogImpl.
void emitToUiLog(int level, const std::string& line);

}  // namespace halvex::little_window
