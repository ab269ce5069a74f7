#include "app/app_delegate.h"

#include "platform/dbus/distributed_notifications.h"
#include "platform/ipc/message_port.h"
#include "platform/process/linux_process_service.h"
#include "shell/link/app_communication_manager.h"
#include "shell/log/ui_log.h"
#include "shell/util/environment.h"

using namespace halvex;

namespace {

// HALVEX_REPLY_TIMEOUT_MS shortens the wait for the main client's reply (whole milliseconds, at
// most the normal 100 s): lets tests run the program against a main client that never answers
// without waiting 100 s per send. Anything else leaves the normal wait.
std::chrono::milliseconds replyTimeoutFromEnvironment(const util::EnvironmentLookup& environment) {
  const std::chrono::milliseconds normal = link::kReplyTimeout;
  const auto value = environment("HALVEX_REPLY_TIMEOUT_MS");
  if (!value || value->empty() || value->size() > 9) return normal;
  for (const char c : *value) {
    if (c < '0' || c > '9') return normal;
  }
  const std::chrono::milliseconds asked(std::stol(*value));
  return asked.count() > 0 && asked < normal ? asked : normal;
}

}  // namespace

AppDelegate::LaunchResult AppDelegate::applicationDidFinishLaunching(WindowTargets targets) {
  LinkServices services;
  services.ports = platform::makeUnixMessagePortService();
  services.notifications = platform::makeDBusDistributedNotificationCenter();
  services.processes = std::make_unique<platform::LinuxProcessService>();
  services.targets = std::move(targets);
  services.replyTimeout = replyTimeoutFromEnvironment(util::systemEnvironment());
  AppCommunicationManager::createSharedInstance(std::move(services));

  switch (AppCommunicationManager::shareInstance().startListenning()) {
    case AppCommunicationManager::ListenResult::Listening:
      return LaunchResult::Listening;
    case AppCommunicationManager::ListenResult::NameInUse:
      UILogImpl("UI", UILogLevelError,
                "another halvex-subapp of this user is already listening on the local port; "
                "this one exits");
      return LaunchResult::AnotherInstanceRunning;
    case AppCommunicationManager::ListenResult::Failed:
      break;
  }
  UILogImpl("UI", UILogLevelError, "local port unavailable; listening on the fallback only");
  return LaunchResult::FallbackOnly;
}

void AppDelegate::applicationWillTerminate() {
  AppCommunicationManager::shareInstance().endLisenning();
}
