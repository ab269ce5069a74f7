#include "platform/dbus/session_bus_presence.h"

#include <gtest/gtest.h>

using halvex::platform::chooseSessionBus;

namespace {

TEST(SessionBusPresence, UsesTheSetAddressElseTheUserBusElseNone) {
  const auto busAt = [](const std::string& expected) {
    return [expected](const std::string& path) { return path == expected; };
  };
  const auto noSocket = [](const std::string&) { return false; };
  struct Case {
    const char* what;
    std::optional<std::string> address;
    std::optional<std::string> runtime;
    std::function<bool(const std::string&)> isOwnSocket;
    bool present;
    std::string addressToSet;
  } cases[] = {
      {"address set", "unix:path=/run/bus", "/run/user/1", noSocket, true, ""},
      {"user bus socket", std::nullopt, "/run/user/1", busAt("/run/user/1/bus"), true,
       "unix:path=/run/user/1/bus"},
      {"empty address, user bus", "", "/run/user/1", busAt("/run/user/1/bus"), true,
       "unix:path=/run/user/1/bus"},
      // Nothing: libdbus must not launch a daemon of its own.
      {"no socket", std::nullopt, "/run/user/1", noSocket, false, "disabled:"},
      {"no runtime folder", std::nullopt, std::nullopt, noSocket, false, "disabled:"},
      {"relative runtime folder", std::nullopt, "run", busAt("run/bus"), false, "disabled:"},
      {"path needing escapes", std::nullopt, "/tmp/a,b", busAt("/tmp/a,b/bus"), false, "disabled:"},
  };
  for (const Case& c : cases) {
    const auto choice = chooseSessionBus(c.address, c.runtime, c.isOwnSocket);
    EXPECT_EQ(choice.present, c.present) << c.what;
    EXPECT_EQ(choice.addressToSet, c.addressToSet) << c.what;
  }
}

}  // namespace
