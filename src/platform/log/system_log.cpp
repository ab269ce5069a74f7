#include "platform/log/system_log.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <syslog.h>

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
}  // namespace

void systemLog(std::string_view text) {
  static std::once_flag opened;
  std::call_once(opened, [] {
    // HALVEX_LOG_STDERR=1 copies every line to standard error, for watching the program at work
    // (scripts/run and the two-process tests read it there).
    const char* mirror = std::getenv("HALVEX_LOG_STDERR");
    const bool toStderr = mirror && std::string_view(mirror) == "1";
    openlog("halvex-subapp", LOG_PID | (toStderr ? LOG_PERROR : 0), LOG_USER);
  });
  const std::string line(text);
  syslog(LOG_NOTICE, "%s", line.c_str());
  std::lock_guard lock(logMutex());
  if (observer()) observer()(line);
}

void setSystemLogObserver(std::function<void(std::string_view)> o) {
  std::lock_guard lock(logMutex());
  observer() = std::move(o);
}

}  // namespace halvex::platform
