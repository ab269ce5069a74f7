#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>
#include <map>
#include <string>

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

// The same for the whole process. Threads that ended are not counted.
inline std::uint64_t processSleeps() { return totalSleeps(sleepsByThread()); }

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
