#pragma once

#include <functional>
#include <optional>
#include <string>

namespace halvex::platform {

// Where the session bus is, decided before anything of Qt touches D-Bus: without a bus, libdbus
// would launch a private dbus-daemon (through dbus-launch) that outlives us. Instead the program
// runs without the D-Bus fallback.
struct SessionBusChoice {
  bool present = false;
  // The value DBUS_SESSION_BUS_ADDRESS must take; empty when it stays as it is.
  std::string addressToSet;
};

// DBUS_SESSION_BUS_ADDRESS, when set and not empty, is used as it is. Else the user bus socket
// `<runtimeDirectory>/bus` (what systemd and dbus-broker provide) is named explicitly when
// `isOwnSocket` finds it. Else there is no bus, and the address "disabled:" keeps libdbus from
// launching one.
SessionBusChoice chooseSessionBus(const std::optional<std::string>& busAddress,
                                  const std::optional<std::string>& runtimeDirectory,
                                  const std::function<bool(const std::string& path)>& isOwnSocket);

// Applies the choice to this process's environment (before the application object exists, on
// the main thread, with no other thread running) and returns whether there is a bus.
bool prepareSessionBus();

}  // namespace halvex::platform
