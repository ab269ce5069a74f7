#pragma once

#include "shell/message/json_value_fwd.h"

// The configuration the main client sends (ActionType 18 of target 1). Main thread only.
class HXAppConfigManager {
 public:
  // The process's instance, created on first use.
  static HXAppConfigManager& defaultManager();

  HXAppConfigManager() = default;
  HXAppConfigManager(const HXAppConfigManager&) = delete;
  HXAppConfigManager& operator=(const HXAppConfigManager&) = delete;

  // A configuration message's value: an object's "isPrivate" member, read as a truth value,
  // becomes isPrivateApp. Without the member, or for a value that is not an object, nothing
  // changes.
  void setConfigDict(const JsonValue& value);

  // A private deployment of the main client; false until a configuration says otherwise.
  bool isPrivateApp() const { return _isPrivateApp; }
  void setIsPrivateApp(bool isPrivate) { _isPrivateApp = isPrivate; }

 private:
  bool _isPrivateApp = false;
};
