#include "platform/log/system_log.h"

#include <pthread.h>
#include <syslog.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <new>
#include <string>
#include <thread>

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

// Without a log daemon, syslog(3) tries to connect again for every line (about 10 us) and then
// drops the line. Look for the daemon's socket at most once a second instead; a daemon that starts
// later is still found.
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

void writeToSyslog(const std::string& line) {
  static std::once_flag opened;
  std::call_once(opened, [] {
    openlog("halvex-subapp", LOG_PID | (mirrorsToStderr() ? LOG_PERROR : 0), LOG_USER);
  });
  if (mirrorsToStderr() || logDaemonListens()) syslog(LOG_NOTICE, "%s", line.c_str());
}

// Writing a line to the log daemon is a blocking send (and wakes the daemon): it happens on a
// thread of its own, in the order the lines were logged, so that the main thread, which the main
// client waits on, only queues the text. Lines still queued at a normal exit are written before
// the process ends. In a process forked from this one the thread does not exist: lines are then
// written by the caller.
class SyslogWriter {
 public:
  static SyslogWriter& instance() {
    // Never destroyed: lines may be logged by static destructors after the exit handler ran.
    static SyslogWriter* writer = [] {
      auto* created = new SyslogWriter;
      std::atexit([] { SyslogWriter::instance().stop(); });
      pthread_atfork(nullptr, nullptr, [] { SyslogWriter::instance().forgetThreadInChild(); });
      return created;
    }();
    return *writer;
  }

  void write(std::string line) {
    // Without a daemon (and without the copy to standard error) the line would be dropped on the
    // thread anyway: do not wake it for nothing.
    if (!mirrorsToStderr() && !logDaemonListens()) return;
    std::unique_lock lock(mutex_);
    if (!running_) {
      lock.unlock();
      writeToSyslog(line);
      return;
    }
    lines_.push_back(std::move(line));
    if (waiting_) {
      waiting_ = false;
      lock.unlock();
      wake_.notify_one();
    }
  }

 private:
  SyslogWriter() : thread_([this] { work(); }) {}

  void work() {
    std::deque<std::string> batch;
    std::unique_lock lock(mutex_);
    for (;;) {
      while (lines_.empty() && !stopping_) {
        waiting_ = true;
        wake_.wait(lock);
      }
      if (lines_.empty()) return;
      batch.swap(lines_);
      lock.unlock();
      for (const std::string& line : batch) writeToSyslog(line);
      batch.clear();
      lock.lock();
    }
  }

  // At exit: the thread writes what is queued, then ends; later lines are written by callers.
  void stop() {
    {
      std::lock_guard lock(mutex_);
      if (!running_) return;
      stopping_ = true;
      waiting_ = false;
    }
    wake_.notify_one();
    thread_.join();
    std::lock_guard lock(mutex_);
    running_ = false;
  }

  void forgetThreadInChild() {
    // Only the forking thread exists in the child; the mutex may have been held by the writer.
    new (&mutex_) std::mutex;
    running_ = false;
  }

  std::mutex mutex_;  // guards lines_, running_, stopping_, waiting_
  std::condition_variable wake_;
  std::deque<std::string> lines_;
  bool running_ = true;
  bool stopping_ = false;
  bool waiting_ = false;  // the thread sleeps and must be woken for a new line
  std::thread thread_;
};

}  // namespace

void systemLog(std::string_view text) {
  std::string line(text);
  {
    std::lock_guard lock(logMutex());
    if (observer()) observer()(line);
  }
  SyslogWriter::instance().write(std::move(line));
}

void setSystemLogObserver(std::function<void(std::string_view)> o) {
  std::lock_guard lock(logMutex());
  observer() = std::move(o);
}

}  // namespace halvex::platform
