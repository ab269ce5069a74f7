#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "app/app_delegate.h"
#include "shell/im/hx_im_manager.h"
#include "shell/log/ui_log_file_manager.h"
#include "shell/util/hx_app_config_manager.h"

WindowTargets programWindowTargets() {
  WindowTargets targets;
  targets.makeAnnotationBar = []() -> std::unique_ptr<AnnotationBarTarget> {
    return std::make_unique<HXToolbarWindowController>();
  };
  targets.screenCaptureManager = []() -> ScreenCaptureTarget* {
    return &ScreenCaptureManager::shareInstance();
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
