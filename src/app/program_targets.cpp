#include "app/app_delegate.h"
#include "shell/log/ui_log_file_manager.h"

WindowTargets programWindowTargets() {
  WindowTargets targets;
  targets.setLogFilePath = [](const std::optional<std::string>& path) {
    // An absent path ends file logging.
    UILogFileManager::setFilePath(path.value_or(std::string()));
  };
  return targets;
}
