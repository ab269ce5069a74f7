#include "platform/log/system_log.h"

#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>

namespace halvex::platform {

namespace {
std::mutex& logMutex() {
  static std::mutex m;
  return m;
}
// Guarded by logMutex().
std::function<void(std::string_view)>& observer() {
  static std::function<void(std::string_view)> o;
  return o;
}

// HALVEX_LOG_STDERR=1 copies every line to standard error, for watching the program at work
// (scripts/run and the two-process tests read it there).
bool mirrorsToStderr() {
  static const bool mirror = [] {
    const char* value = std::getenv("HALVEX_LOG_STDERR");
    return value && std::string_view(value) == "1";
  }();
  return mirror;
}

// Without a log daemon, syslog(3) tries to connect again for every line (about 10 us, and the
// main client waits on every message we log) and then drops the line. Look for the daemon's
// socket at most once a second instead; a daemon that starts later is still found.
bool logDaemonListens() {
  using Clock = std::chrono::steady_clock;
  static std::atomic<Clock::rep> nextCheck{0};
  static std::atomic<bool> present{false};
  const Clock::rep now = Clock::now().time_since_epoch().count();
  if (now >= nextCheck.load(std::memory_order_relaxed)) {
    present = ::access(_PATH_LOG, W_OK) == 0;
    nextCheck = now + std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
  }
  return present;
}

}  // namespace

void systemLog(std::string_view text) {
  static std::once_flag opened;
  std::call_once(opened, [] {
    openlog("halvex-subapp", LOG_PID | (mirrorsToStderr() ? LOG_PERROR : 0), LOG_USER);
  });
  const std::string line(text);
  if (mirrorsToStderr() || logDaemonListens()) syslog(LOG_NOTICE, "%s", line.c_str());
  std::lock_guard lock(logMutex());
  if (observer()) observer()(line);
}

void setSystemLogObserver(std::function<void(std::string_view)> o) {
  std::lock_guard lock(logMutex());
  observer() = std::move(o);
}

}  // namespace halvex::platform
