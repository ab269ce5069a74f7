#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace halvex::platform {

using UserInfo = std::map<std::string, std::string>;

// Notifications every process of the session sees: the fallback channel to the main client.
// Main thread only; observers run on the main thread, in every run-loop mode.
class DistributedNotificationCenter {
 public:
  using Observer = std::function<void(const std::string& name, const std::string& object,
                                      const UserInfo& userInfo)>;
  using ObserverId = std::uint64_t;
  virtual ~DistributedNotificationCenter() = default;

  virtual bool isAvailable() const = 0;  // false without a session bus (logged once)
  // Sent at once. Every process receives it, this one included.
  virtual void post(const std::string& name, const std::string& object,
                    const UserInfo& userInfo) = 0;
  virtual ObserverId addObserver(std::optional<std::string> name,
                                 Observer observer) = 0;  // nullopt = every name
  virtual void removeObserver(ObserverId id) = 0;
  // Who sent the notification whose observers run now (on the bus, the sender's unique
  // connection name, which the bus daemon sets and nobody can forge); empty outside an observer.
  virtual std::string currentSender() const { return {}; }
};

// On the session bus: the signal com.halvex.DistributedNotifications.Post (s name, s object,
// a{ss} user info) at /com/halvex/DistributedNotifications.
std::unique_ptr<DistributedNotificationCenter> makeDBusDistributedNotificationCenter();
// How often a centre without a bus (it went away) tries the address again.
inline constexpr std::chrono::milliseconds kBusRetryInterval{2000};
// The same on the bus at `address` (a D-Bus address such as "unix:path=/run/..."), for tests.
std::unique_ptr<DistributedNotificationCenter> makeDBusDistributedNotificationCenter(
    const std::string& address, std::chrono::milliseconds retryInterval = kBusRetryInterval);

}  // namespace halvex::platform
