#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "app/app_delegate.h"
#include "incoming_notice/hx_incoming_notice_window_controller.h"
#include "share_select/hx_share_select_window_controller.h"
#include "little_window/hx_more_little_wc.h"
#include "content_bar/content_bar_controller.h"
#include "shell/im/hx_im_manager.h"
#include "shell/log/ui_log_file_manager.h"
#include "shell/message/json_value.h"
#include "shell/util/hx_app_config_manager.h"

WindowTargets programWindowTargets() {
  WindowTargets targets;
  targets.makeIncomingNotice = []() -> std::unique_ptr<IncomingNoticeTarget> {
    return std::make_unique<HXIncomingNoticeWindowController>();
  };
  targets.makeAnnotationBar = []() -> std::unique_ptr<AnnotationBarTarget> {
    return std::make_unique<HXToolbarWindowController>();
  };
  targets.screenCaptureManager = []() -> ScreenCaptureTarget* {
    return &ScreenCaptureManager::shareInstance();
  };
  targets.makeShareSelect = [cover = targets.screenCaptureManager]() {
    return std::unique_ptr<ShareSelectTarget>(
        std::make_unique<HXShareSelectWindowController>(programShareSelectServices(cover)));
  };
  targets.makeContentBar = [] { return std::make_unique<ContentBarController>(); };
  targets.chatManager = []() -> ChatTarget* { return &HXIMManager::sharedManager(); };
  targets.makeLittleWindow = []() -> std::unique_ptr<LittleWindowTarget> {
    return std::make_unique<HXMoreLittleWC>();
  };
  targets.setConfigDict = [](const JsonValue& value) {
    HXAppConfigManager::defaultManager().setConfigDict(value);
  };
  targets.setLogFilePath = [](const std::optional<std::string>& path) {
    // An absent path ends file logging.
    UILogFileManager::setFilePath(path.value_or(std::string()));
  };
  return targets;
}
