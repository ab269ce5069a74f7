#include "annotation/screen_capture_manager.h"

#include <fmt/format.h>

#include "platform/geometry/screens.h"
#include "platform/log/system_log.h"
#include "platform/window/platform_window.h"
#include "shell/message/json_value.h"

ScreenCaptureManager& ScreenCaptureManager::shareInstance() {
  // Never destroyed: the link and the toolbar hold on to it until the process ends.
  static auto* instance = new ScreenCaptureManager();
  return *instance;
}

ScreenCaptureManager::ScreenCaptureManager(halvex::annotation::MessageSender sender)
    : coverWC_(std::move(sender)) {
  halvex::platform::systemLog(fmt::format("coverWC number: {}", getCoverWindowNumber()));
}

void ScreenCaptureManager::show(const std::optional<std::string>& userId) {
  coverWC_.setUserId(userId);
  coverWC_.show();
}

void ScreenCaptureManager::hide() { coverWC_.hide(); }

void ScreenCaptureManager::recieveMessage(const JsonValue& message) {
  coverWC_.recieveMessage(message);
}

void ScreenCaptureManager::updateWindowsBounds(const QRectF& frame) {
  coverWC_.setWindowFrame(frame);
}

std::int64_t ScreenCaptureManager::getCoverWindowNumber() {
  return coverWC_.platformWindow()->windowNumber();
}

void ScreenCaptureManager::setIsPartialSharing(bool partial) {
  coverWC_.setIsPartialSharing(partial);
  isPartialSharing_ = partial;
}

QRectF ScreenCaptureManager::getCoverWindowFrame() const {
  return coverWC_.platformWindow() ? coverWC_.platformWindow()->frame() : QRectF();
}

double ScreenCaptureManager::getCoverWindowScreenFactor() const {
  const auto screen =
      halvex::platform::ScreenList::instance().screenContaining(getCoverWindowFrame().center());
  return screen ? screen->devicePixelRatio : 0.0;
}
