#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <cstdint>

namespace halvex::test {

// Times the process's threads went to sleep (voluntary context switches of every thread; each
// wake-up of a thread ends with one). Threads that ended are not counted.
inline std::uint64_t processSleeps() {
  std::uint64_t total = 0;
  QDir tasks("/proc/self/task");
  for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(tasks.filePath(task + "/status"));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.startsWith("voluntary_ctxt_switches:"))
        total += line.mid(line.indexOf(':') + 1).trimmed().toULongLong();
  }
  return total;
}

}  // namespace halvex::test
