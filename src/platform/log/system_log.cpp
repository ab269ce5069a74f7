#include "platform/log/system_log.h"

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
  std::call_once(opened, [] { openlog("halvex-subapp", LOG_PID, LOG_USER); });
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
