#include "shell/log/ui_log.h"

#include "platform/log/system_log.h"
#include "shell/log/ui_log_file_manager.h"

namespace halvex::log {

char levelLetter(int level) {
  switch (level) {
    case UILogLevelWarning:
      return 'W';
    case UILogLevelInfo:
      return 'I';
    case UILogLevelDebug:
      return 'D';
    default:
      return 'E';
  }
}

void emitLine(std::string_view line) {
  // The file first, as the queue takes its own copy; the system log then sees the same text.
  UILogFileManager::writeString(line);
  platform::systemLog(line);
}

}  // namespace halvex::log
