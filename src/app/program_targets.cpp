#include "app/app_delegate.h"
#include "share_select/hx_share_select_window_controller.h"
#include "shell/im/hx_im_manager.h"
#include "shell/log/ui_log_file_manager.h"
#include "shell/util/hx_app_config_manager.h"

WindowTargets programWindowTargets() {
  WindowTargets targets;
  // The picker reaches the cover window's manager through whatever accessor the targets end up
  // with (filled in just before they are returned); nullptr while there is none.
  auto coverForPicker = std::make_shared<std::function<ScreenCaptureTarget*()>>();
  targets.makeShareSelect = [coverForPicker]() -> std::unique_ptr<ShareSelectTarget> {
    return std::make_unique<HXShareSelectWindowController>(
        programShareSelectServices([coverForPicker]() -> ScreenCaptureTarget* {
          return *coverForPicker ? (*coverForPicker)() : nullptr;
        }));
  };
  targets.chatManager = []() -> ChatTarget* { return &HXIMManager::sharedManager(); };
  targets.setConfigDict = [](const JsonValue& value) {
    HXAppConfigManager::defaultManager().setConfigDict(value);
  };
  targets.setLogFilePath = [](const std::optional<std::string>& path) {
    // An absent path ends file logging.
    UILogFileManager::setFilePath(path.value_or(std::string()));
  };
  *coverForPicker = targets.screenCaptureManager;
  return targets;
}
