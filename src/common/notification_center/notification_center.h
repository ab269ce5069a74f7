#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace halvex {

// What travels with a notification beside its name: the program's JSON value type (the same type
// as JsonValue), null when there is nothing to say. A flag, a tool and a colour, or a copy of a
// message all fit without a cast on the observer's side.
using NotificationInfo = nlohmann::ordered_json;

struct Notification {
  std::string name;
  // Who posted it, for observers that only listen to one sender; never dereferenced here.
  const void* object = nullptr;
  NotificationInfo userInfo;
};

// In-process notifications by name, like the ones the windows use to tell each other about state
// changes (chat status, content state, the annotation tool).
//
// Main thread only: observers are called synchronously inside post(), in the order they were
// added. An observer may add or remove observers (itself included) and post again while it runs:
// a removed observer is never called after its removal, also later in the same post; one added
// during a post first hears the next post.
class NotificationCenter {
 public:
  using Handler = std::function<void(const Notification&)>;
  // Identifies whoever added an observer, so it can remove all of its observers at once; usually
  // the observing object's `this`.
  using OwnerToken = const void*;

  // The process's centre, created on first use.
  static NotificationCenter& defaultCenter();

  NotificationCenter();
  ~NotificationCenter();
  NotificationCenter(const NotificationCenter&) = delete;
  NotificationCenter& operator=(const NotificationCenter&) = delete;

  // Calls `handler` for every post of `name`; with an `object`, only for posts from that object.
  void addObserver(OwnerToken owner, std::string name, Handler handler,
                   const void* object = nullptr);
  // Removes every observer `owner` added, or only those for `name`.
  void removeObserver(OwnerToken owner);
  void removeObserver(OwnerToken owner, std::string_view name);

  void post(std::string_view name, const void* object = nullptr,
            NotificationInfo userInfo = nullptr);

  // Observers currently registered for `name` (tests and diagnostics).
  std::size_t observerCount(std::string_view name) const;

 private:
  struct Entry;

  void removeWhere(const std::function<bool(const Entry&)>& matches);

  std::vector<std::shared_ptr<Entry>> entries_;
};

// Removes its owner's observers when it goes away: a member of the observing object, declared
// after everything its handlers touch, so no handler runs on a half-destroyed object.
class NotificationObservation {
 public:
  explicit NotificationObservation(NotificationCenter& center = NotificationCenter::defaultCenter())
      : center_(center) {}
  ~NotificationObservation() { center_.removeObserver(this); }
  NotificationObservation(const NotificationObservation&) = delete;
  NotificationObservation& operator=(const NotificationObservation&) = delete;

  void observe(std::string name, NotificationCenter::Handler handler,
               const void* object = nullptr) {
    center_.addObserver(this, std::move(name), std::move(handler), object);
  }
  void stop() { center_.removeObserver(this); }
  void stop(std::string_view name) { center_.removeObserver(this, name); }

 private:
  NotificationCenter& center_;
};

}  // namespace halvex
