#include "shell/log/ui_log_file_manager.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/log/system_log.h"
#include "platform/runloop/serial_queue.h"
#include "shell/log/log_file_ops.h"
#include "shell/log/log_file_writer.h"
#include "shell/log/log_time_stamp.h"

using halvex::platform::systemLog;

namespace {

// What callers hand to the queue, in the order they did: a line, or a new path.
struct Entry {
  bool isPath = false;
  std::string text;
};

// The queue and the writer its tasks use, created by the first setFilePath and kept for the
// process's life (never freed, so no task can outlive it). Callers append entries to `pending`
// and queue one task to take them all: the queue's thread then writes them as one batch, synced
// once, instead of opening, writing, syncing and closing the file for every line.
struct FileLog {
  halvex::platform::SerialQueue queue{"hx-log-file"};
  halvex::log::LogFileWriter writer;  // owned by the queue's thread: used only by its tasks
  std::mutex pendingMutex;            // guards pending and takeQueued
  std::vector<Entry> pending;
  bool takeQueued = false;

  // Any thread. Entries keep the order in which they were added.
  void add(Entry entry) {
    std::lock_guard lock(pendingMutex);
    pending.push_back(std::move(entry));
    if (takeQueued) return;
    takeQueued = true;
    queue.async([this] { writePending(); });
  }

  // On the queue's thread.
  void writePending() {
    std::vector<Entry> batch;
    {
      std::lock_guard lock(pendingMutex);
      batch.swap(pending);
      takeQueued = false;
    }
    for (Entry& entry : batch) {
      if (entry.isPath) {
        writer.setPath(std::move(entry.text));
      } else if (!writer.path().empty()) {
        writer.append(entry.text);
      }
    }
    writer.flush();
  }
};

constinit std::mutex setupMutex;  // guards creating the FileLog; orders setFilePath calls
constinit std::atomic<FileLog*> fileLog{nullptr};  // written once, under setupMutex
// Whether the latest setFilePath named a file: the value every writeString caller reads, without
// a lock. It is set under setupMutex right after the path's task is queued, so a caller that sees
// true queues its line behind that task. The path itself stays with the queue, which decides.
constinit std::atomic<bool> pathAnnounced{false};

void drainAtExit() {
  if (FileLog* log = fileLog.load(std::memory_order_acquire)) log->queue.drain();
}

FileLog& fileLogCreatedOnce() {
  FileLog* log = fileLog.load(std::memory_order_relaxed);
  if (!log) {
    tzset();  // localtime_r on the queue must see the zone
    log = new FileLog;
    fileLog.store(log, std::memory_order_release);
    // Lines still queued at a normal exit reach the file.
    std::atexit(drainAtExit);
  }
  return *log;
}

bool acceptablePath(std::string_view path) {
  return path.empty() || (path.front() == '/' && path.find('\0') == std::string_view::npos);
}

}  // namespace

void UILogFileManager::setFilePath(std::string_view path) {
  if (!acceptablePath(path)) {
    systemLog(fmt::format("logFile: setFilePath refused, not an absolute path:{}", path));
    return;
  }
  std::lock_guard lock(setupMutex);
  FileLog& log = fileLogCreatedOnce();
  log.add({true, std::string(path)});
  pathAnnounced.store(!path.empty(), std::memory_order_release);
}

void UILogFileManager::writeString(std::string_view line) {
  if (!pathAnnounced.load(std::memory_order_acquire)) return;
  FileLog* log = fileLog.load(std::memory_order_acquire);
  log->add({false, std::string(line)});
}

std::int64_t UILogFileManager::getFileSize(const std::string& path) {
  if (!creatFile(path)) {
    systemLog("logFile:getFileSize log file create failed");
    return 0;
  }
  return halvex::log::regularFileSize(path);
}

bool UILogFileManager::creatFile(const std::string& path) { return halvex::log::createFile(path); }

bool UILogFileManager::removeFile(const std::string& path) { return halvex::log::removeFile(path); }

void UILogFileManager::drainForTests() { drainAtExit(); }
