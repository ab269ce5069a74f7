#include "support/fake_distributed_notifications.h"

#include <algorithm>

namespace halvex::test {

void FakeDistributedNotificationCenter::post(const std::string& name, const std::string& object,
                                             const platform::UserInfo& userInfo) {
  if (!available) {
    ++postsWhileUnavailable;
    return;
  }
  posts.push_back({name, object, userInfo});
  if (echoOwnPosts) deliver(name, object, userInfo);
}

FakeDistributedNotificationCenter::ObserverId FakeDistributedNotificationCenter::addObserver(
    std::optional<std::string> name, Observer observer) {
  const ObserverId id = ++lastId_;
  observers_.push_back({id, std::move(name), std::make_shared<Observer>(std::move(observer))});
  return id;
}

void FakeDistributedNotificationCenter::removeObserver(ObserverId id) {
  std::erase_if(observers_, [id](const Entry& entry) { return entry.id == id; });
}

void FakeDistributedNotificationCenter::deliver(const std::string& name, const std::string& object,
                                                const platform::UserInfo& userInfo) {
  const auto snapshot = observers_;
  for (const Entry& entry : snapshot) {
    if (entry.name && *entry.name != name) continue;
    const bool still = std::any_of(observers_.begin(), observers_.end(),
                                   [&](const Entry& e) { return e.id == entry.id; });
    if (still) (*entry.observer)(name, object, userInfo);
  }
}

}  // namespace halvex::test
