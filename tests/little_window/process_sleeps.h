#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

namespace halvex::test {

// Times each thread of the process went to sleep (voluntary context switches; each wake-up of a
// thread ends with one), by thread id, with the thread's name.
struct ThreadSleeps {
  std::string name;
  std::uint64_t sleeps = 0;
};

inline std::map<QString, ThreadSleeps> sleepsByThread() {
  std::map<QString, ThreadSleeps> threads;
  QDir tasks("/proc/self/task");
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tasks.filePath(task + "/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    ThreadSleeps& thread = threads[task];
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("Name:")) thread.name = line.mid(5).trimmed().toStdString();
      if (line.startsWith("voluntary_ctxt_switches:"))
        thread.sleeps = line.mid(line.indexOf(':') + 1).trimmed().toULongLong();
    }
  }
  return threads;
}

inline std::uint64_t totalSleeps(const std::map<QString, ThreadSleeps>& threads) {
  std::uint64_t total = 0;
  for (const auto& [id, thread] : threads) total += thread.sleeps;
  return total;
}

// Waits (up to `limit`) until every thread but the calling one is blocked. A thread's sleep is
// counted when it blocks, not when it wakes: one that has just finished a job (another thread's
// hand-over answered, the X server's last reply read) but has not blocked again yet would add
// its sleep to a count begun now, on a busy machine seconds later.
inline bool otherThreadsAsleep(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const QString self = QString::number(::gettid());
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    bool allBlocked = true;
    QDir tasks("/proc/self/task");
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
      if (task == self) continue;
      QFile stat(tasks.filePath(task + "/stat"));
      if (!stat.open(QIODevice::ReadOnly)) continue;  // ended meanwhile
      // The state follows the name, which is in parentheses and may hold anything.
      const QByteArray line = stat.readAll();
      const int state = line.lastIndexOf(')') + 2;
      if (state >= 2 && state < line.size() && line[state] == 'R') allBlocked = false;
    }
    if (allBlocked) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The threads that slept more often in `after` than in `before`, for a failure's message.
inline std::string threadsThatWoke(const std::map<QString, ThreadSleeps>& before,
                                   const std::map<QString, ThreadSleeps>& after) {
  std::string woke;
  for (const auto& [id, thread] : after) {
    const auto earlier = before.find(id);
    const std::uint64_t was = earlier == before.end() ? 0 : earlier->second.sleeps;
    if (thread.sleeps > was)
      woke += thread.name + " (" + id.toStdString() + ") +" + std::to_string(thread.sleeps - was) +
              "; ";
  }
  return woke;
}

}  // namespace halvex::test
