#include "app/app_delegate.h"

#include "platform/dbus/distributed_notifications.h"
#include "platform/ipc/message_port.h"
#include "platform/process/linux_process_service.h"
#include "shell/link/app_communication_manager.h"
#include "shell/log/ui_log.h"

using namespace halvex;

AppDelegate::LaunchResult AppDelegate::applicationDidFinishLaunching(WindowTargets targets) {
  LinkServices services;
  services.ports = platform::makeUnixMessagePortService();
  services.notifications = platform::makeDBusDistributedNotificationCenter();
  services.processes = std::make_unique<platform::LinuxProcessService>();
  services.targets = std::move(targets);
  AppCommunicationManager::createSharedInstance(std::move(services));

  switch (AppCommunicationManager::shareInstance().startListenning()) {
    case AppCommunicationManager::ListenResult::Listening:
      return LaunchResult::Listening;
    case AppCommunicationManager::ListenResult::NameInUse:
      UILogImpl("UI", UILogLevelError,
                "another instance is listening on the local port; this one exits");
      return LaunchResult::AnotherInstanceRunning;
    case AppCommunicationManager::ListenResult::Failed:
      break;
  }
  UILogImpl("UI", UILogLevelError, "local port unavailable; listening on the fallback only");
  return LaunchResult::FallbackOnly;
}
