#include "common/notification_center/notification_center.h"

#include <algorithm>

namespace halvex {

struct NotificationCenter::Entry {
  OwnerToken owner;
  std::string name;
  const void* object;
  Handler handler;
  // Cleared on removal so that a post already holding this entry skips it.
  bool active = true;
};

NotificationCenter& NotificationCenter::defaultCenter() {
  static NotificationCenter center;
  return center;
}

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

void NotificationCenter::addObserver(OwnerToken owner, std::string name, Handler handler,
                                     const void* object) {
  if (!handler) return;
  entries_.push_back(
      std::make_shared<Entry>(Entry{owner, std::move(name), object, std::move(handler), true}));
}

void NotificationCenter::removeObserver(OwnerToken owner) {
  removeWhere([owner](const Entry& entry) { return entry.owner == owner; });
}

void NotificationCenter::removeObserver(OwnerToken owner, std::string_view name) {
  removeWhere(
      [owner, name](const Entry& entry) { return entry.owner == owner && entry.name == name; });
}

void NotificationCenter::removeWhere(const std::function<bool(const Entry&)>& matches) {
  std::erase_if(entries_, [&](const std::shared_ptr<Entry>& entry) {
    if (!matches(*entry)) return false;
    entry->active = false;
    return true;
  });
}

void NotificationCenter::post(std::string_view name, const void* object,
                              NotificationInfo userInfo) {
  // A snapshot: handlers may change entries_ while they run. Each entry stays alive (with its
  // handler) until this post is done with it, even when it is removed meanwhile.
  std::vector<std::shared_ptr<Entry>> matching;
  for (const auto& entry : entries_) {
    if (entry->name == name && (entry->object == nullptr || entry->object == object))
      matching.push_back(entry);
  }
  if (matching.empty()) return;
  const Notification notification{std::string(name), object, std::move(userInfo)};
  for (const auto& entry : matching) {
    if (entry->active) entry->handler(notification);
  }
}

std::size_t NotificationCenter::observerCount(std::string_view name) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [name](const auto& entry) { return entry->name == name; }));
}

}  // namespace halvex
