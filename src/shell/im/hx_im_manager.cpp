#include "shell/im/hx_im_manager.h"

#include <optional>
#include <utility>

#include "shell/im/hx_im_commands_handler.h"
#include "shell/link/main_app_link.h"
#include "shell/log/ui_log.h"
#include "shell/message/json_value.h"

HXIMManager& HXIMManager::sharedManager() {
  static HXIMManager manager;
  return manager;
}

HXIMManager::HXIMManager(SendFunction send, halvex::NotificationCenter* center)
    : send_(send ? std::move(send) : SendFunction(&halvex::link::sendMessageToMainApp)),
      _status(center) {}

void HXIMManager::recvMsg(const JsonValue& message) {
  const std::optional<HXIMCommand> command = HXIMCommandsHandler::commandFrom(message);
  if (command) _status.updateStatus(*command);
  UILogImpl("UI", UILogLevelInfo, "IM => \"recv msg {}\"", HXIMDescription(command));
}

void HXIMManager::show() { _apply(HXIMCommandShow); }
void HXIMManager::hide() { _apply(HXIMCommandHide); }
void HXIMManager::close() { _apply(HXIMCommandClose); }

void HXIMManager::_apply(std::uint32_t code) {
  const HXIMCommand command = HXIMCommandsHandler::commandFrom(code);
  // Locally first: the bar redraws at once, not after the main client's round trip.
  _status.updateStatus(command);
  _sendCommand(command);
}

void HXIMManager::_sendCommand(const HXIMCommand& command) {
  send_(HXIMCommandsHandler::getMessageFor(command));
  UILogImpl("UI", UILogLevelInfo, "IM => \"send msg {}\"", command.description());
}
