#include "platform/log/system_log.h"

#include <poll.h>
#include <pthread.h>
#include <syslog.h>  // _PATH_LOG
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/syslog_socket.h"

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

// Errors and warnings of the lasting log ("[E] ..." and "[W] ..." lines) reach standard error as
// well, as a Linux user expects of a program started from a terminal (started by the session,
// they land in its journal). HALVEX_LOG_STDERR=1 copies every line, for watching the program at
// work (scripts/run and the two-process tests read it there).
bool copiesEveryLineToStderr() {
  static const bool every = [] {
    const char* value = std::getenv("HALVEX_LOG_STDERR");
    return value && std::string_view(value) == "1";
  }();
  return every;
}

bool copiesToStderr(std::string_view text) {
  return copiesEveryLineToStderr() || text.starts_with("[E] ") || text.starts_with("[W] ");
}

// Only errors and warnings are copied when nobody asked for the copy: a standard error that
// nobody reads (a full pipe) must not hold up the log, so those lines are left out then.
bool stderrTakesLinesNow() {
  pollfd target{STDERR_FILENO, POLLOUT, 0};
  return ::poll(&target, 1, 0) == 1 && (target.revents & POLLOUT) != 0;
}

// Where the log daemon listens; tests point the log at a socket of their own.
class LogSocketPath {
 public:
  std::string get() const {
    std::lock_guard lock(mutex_);
    return path_;
  }
  void set(std::string path) {
    std::lock_guard lock(mutex_);
    path_ = std::move(path);
  }

 private:
  mutable std::mutex mutex_;  // guards path_ (any thread)
  std::string path_ = _PATH_LOG;
};

LogSocketPath& logSocketPath() {
  static LogSocketPath* path = new LogSocketPath;  // never destroyed, as the writer below
  return *path;
}

// Without a log daemon every line would be an attempt to connect (about 10 us) and then dropped.
// Look for the daemon's socket at most once a second instead; a daemon that starts later is still
// found. Any thread.
class DaemonPresence {
 public:
  bool listens() {
    using Clock = std::chrono::steady_clock;
    const Clock::rep now = Clock::now().time_since_epoch().count();
    if (now >= nextCheck_.load(std::memory_order_relaxed)) {
      present_ = ::access(logSocketPath().get().c_str(), W_OK) == 0;
      nextCheck_ =
          now + std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)).count();
    }
    return present_;
  }
  void recheck() { nextCheck_ = 0; }

 private:
  std::atomic<std::chrono::steady_clock::rep> nextCheck_{0};
  std::atomic<bool> present_{false};
};

DaemonPresence& daemonPresence() {
  static DaemonPresence* presence = new DaemonPresence;
  return *presence;
}

// Writing to the log daemon is a blocking send (and wakes the daemon): it happens on a thread of
// its own, in the order the lines were logged, so that the main thread, which the main client
// waits on, only queues the text. Lines still queued at a normal exit are written before the
// process ends. In a process forked from this one the thread does not exist: lines are then
// written by the caller.
class SyslogWriter {
 public:
  static constexpr std::chrono::milliseconds kLinger{20};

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

  void write(LogLine line) {
    // Without a daemon (and without a copy to standard error) the line would be dropped on the
    // thread anyway: do not wake it for nothing.
    if (!copiesToStderr(line.text) && !daemonPresence().listens()) return;
    std::unique_lock lock(mutex_);
    if (!running_) {
      lock.unlock();
      deliver({&line, 1});
      return;
    }
    lines_.push_back(std::move(line));
    if (!waiting_) return;
    // On the main thread the writer is woken when the thread is about to sleep, after the reply
    // the main client waits for has gone out, not in the middle of handling its message.
    if (deferWakeOnMainThread()) return;
    waiting_ = false;
    lock.unlock();
    wake_.notify_one();
  }

  // Main thread, from its dispatcher just before it sleeps: hands the queued lines over.
  void wakeIfLinesWait() {
    std::unique_lock lock(mutex_);
    if (!waiting_ || lines_.empty()) return;
    waiting_ = false;
    lock.unlock();
    wake_.notify_one();
  }

 private:
  SyslogWriter() : thread_([this] { work(); }) {}

  // Sends lines to the daemon and, when asked, to standard error: from the writer thread, or
  // from a caller once there is no thread.
  void deliver(std::span<const LogLine> lines) {
    std::lock_guard lock(socketMutex_);
    if (std::string path = logSocketPath().get(); path != socket_.path()) {
      socket_.setPath(std::move(path));
    }
    copyToStderr(lines);
    if (daemonPresence().listens() && !socket_.send(lines)) daemonPresence().recheck();
  }

  // Called under socketMutex_.
  void copyToStderr(std::span<const LogLine> lines) {
    if (copiesEveryLineToStderr()) {
      socket_.mirrorToStderr(lines);
      return;
    }
    stderrLines_.clear();
    for (const LogLine& line : lines) {
      if (copiesToStderr(line.text)) stderrLines_.push_back(line);
    }
    if (!stderrLines_.empty() && stderrTakesLinesNow()) socket_.mirrorToStderr(stderrLines_);
  }

  // While lines keep coming, the thread takes them every kLinger without being woken for each
  // (one wake-up per message would cost the main thread a system call and a thread switch per
  // message); once a linger brings nothing, it sleeps until woken for the next line. A batch
  // goes to the daemon in one system call.
  void work() {
    std::vector<LogLine> batch;
    std::unique_lock lock(mutex_);
    bool lingering = false;
    for (;;) {
      if (lingering && lines_.empty() && !stopping_) {
        wake_.wait_for(lock, kLinger);
        lingering = !lines_.empty();
      }
      while (lines_.empty() && !stopping_) {
        waiting_ = true;
        wake_.wait(lock);
      }
      if (lines_.empty()) return;
      lingering = true;
      batch.swap(lines_);
      lock.unlock();
      deliver(batch);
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

  // Called under mutex_. True when the caller is the main thread of a running Qt application:
  // its dispatcher wakes the writer before it blocks.
  bool deferWakeOnMainThread() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return false;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    if (!dispatcher) return false;
    if (hookedDispatcher_ != dispatcher) {
      hookedDispatcher_ = dispatcher;
      QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                       [this] { wakeIfLinesWait(); });
      QObject::connect(dispatcher, &QObject::destroyed, [this] {
        hookedDispatcher_ = nullptr;
        wakeIfLinesWait();
      });
    }
    return true;
  }

  void forgetThreadInChild() {
    // Only the forking thread exists in the child; the mutexes may have been held by the writer.
    new (&mutex_) std::mutex;
    new (&socketMutex_) std::mutex;
    running_ = false;
  }

  std::mutex mutex_;  // guards lines_, running_, stopping_, waiting_
  std::condition_variable wake_;
  std::vector<LogLine> lines_;
  bool running_ = true;
  bool stopping_ = false;
  bool waiting_ = false;  // the thread sleeps and must be woken for a new line
  // The main thread's dispatcher whose aboutToBlock wakes the writer; main thread only.
  QAbstractEventDispatcher* hookedDispatcher_ = nullptr;
  std::mutex socketMutex_;  // guards socket_ and stderrLines_
  SyslogSocket socket_{_PATH_LOG, "halvex-subapp"};
  std::vector<LogLine> stderrLines_;  // the errors and warnings of a batch
  std::thread thread_;
};

}  // namespace

void systemLog(std::string_view text) {
  std::string line(text);
  {
    std::lock_guard lock(logMutex());
    if (observer()) observer()(line);
  }
  SyslogWriter::instance().write({std::move(line), std::time(nullptr)});
}

void setSystemLogSocketPath(std::string path) {
  logSocketPath().set(std::move(path));
  daemonPresence().recheck();
}

void setSystemLogObserver(std::function<void(std::string_view)> o) {
  std::lock_guard lock(logMutex());
  observer() = std::move(o);
}

}  // namespace halvex::platform
