#include "shell/util/hx_app_config_manager.h"

#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace {
constexpr char kPrivateKey[] = "isPrivate";
}

HXAppConfigManager& HXAppConfigManager::defaultManager() {
  static HXAppConfigManager manager;
  return manager;
}

void HXAppConfigManager::setConfigDict(const JsonValue& value) {
  if (const JsonValue* isPrivate = halvex::message::member(value, kPrivateKey))
    _isPrivateApp = halvex::message::readBool(isPrivate);
}
