#include "app/app_delegate.h"
#include "incoming_notice/hx_incoming_notice_window_controller.h"
#include "shell/im/hx_im_manager.h"
#include "shell/log/ui_log_file_manager.h"
#include "shell/util/hx_app_config_manager.h"

WindowTargets programWindowTargets() {
  WindowTargets targets;
  targets.makeIncomingNotice = []() -> std::unique_ptr<IncomingNoticeTarget> {
    return std::make_unique<HXIncomingNoticeWindowController>();
  };
  targets.chatManager = []() -> ChatTarget* { return &HXIMManager::sharedManager(); };
  targets.setConfigDict = [](const JsonValue& value) {
    HXAppConfigManager::defaultManager().setConfigDict(value);
  };
  targets.setLogFilePath = [](const std::optional<std::string>& path) {
    // An absent path ends file logging.
    UILogFileManager::setFilePath(path.value_or(std::string()));
  };
  return targets;
}
