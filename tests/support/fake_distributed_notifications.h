#pragma once

#include <string>
#include <vector>

#include "platform/dbus/distributed_notifications.h"

namespace halvex::test {

// A notification centre without a bus: posts are recorded, the test delivers notifications.
// Delivery is synchronous (the real centre delivers from the event loop). Main thread only.
class FakeDistributedNotificationCenter final : public platform::DistributedNotificationCenter {
 public:
  struct Post {
    std::string name;
    std::string object;
    platform::UserInfo userInfo;
  };

  bool available = true;
  // The real bus hands a process its own posts too; off by default so tests see only theirs.
  bool echoOwnPosts = false;
  std::vector<Post> posts;  // posts made while available
  int postsWhileUnavailable = 0;

  bool isAvailable() const override { return available; }
  void post(const std::string& name, const std::string& object,
            const platform::UserInfo& userInfo) override;
  ObserverId addObserver(std::optional<std::string> name, Observer observer) override;
  void removeObserver(ObserverId id) override;

  // Hands a notification to the observers whose name matches, as the bus would.
  void deliver(const std::string& name, const std::string& object,
               const platform::UserInfo& userInfo);
  std::size_t observerCount() const { return observers_.size(); }
  std::string currentSender() const override { return sender; }
  // Named as the sender of every notification delivered.
  std::string sender = ":1.1";

 private:
  struct Entry {
    ObserverId id;
    std::optional<std::string> name;
    std::shared_ptr<Observer> observer;
  };
  ObserverId lastId_ = 0;
  std::vector<Entry> observers_;
};

}  // namespace halvex::test
