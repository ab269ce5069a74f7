#include "platform/dbus/session_bus_presence.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace halvex::platform {

namespace {

std::optional<std::string> environmentValue(const char* name) {
  const char* value = std::getenv(name);
  if (!value) return std::nullopt;
  return std::string(value);
}

// A socket owned by this user: another user's socket at that place is not our session's bus.
bool isOwnSocketAt(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace

SessionBusChoice chooseSessionBus(const std::optional<std::string>& busAddress,
                                  const std::optional<std::string>& runtimeDirectory,
                                  const std::function<bool(const std::string&)>& isOwnSocket) {
  if (busAddress && !busAddress->empty()) return {true, {}};
  if (runtimeDirectory && !runtimeDirectory->empty() && runtimeDirectory->front() == '/') {
    const std::string socket = *runtimeDirectory + "/bus";
    // Bus addresses escape anything but a few plain characters; a path that needs escaping is
    // left alone rather than misquoted.
    const bool plain = socket.find_first_of(",;=%\\'\" ") == std::string::npos;
    if (plain && isOwnSocket(socket)) return {true, "unix:path=" + socket};
  }
  return {false, "disabled:"};
}

bool prepareSessionBus() {
  const SessionBusChoice choice =
      chooseSessionBus(environmentValue("DBUS_SESSION_BUS_ADDRESS"),
                       environmentValue("XDG_RUNTIME_DIR"), isOwnSocketAt);
  if (!choice.addressToSet.empty()) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", choice.addressToSet.c_str(), 1);
  }
  return choice.present;
}

}  // namespace halvex::platform
