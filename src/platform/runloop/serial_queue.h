#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace halvex::platform {

// One worker thread that runs tasks one at a time, in the order queued. The destructor runs what
// is still queued, then joins, so no queued work is lost at shutdown.
class SerialQueue {
 public:
  explicit SerialQueue(std::string name);
  ~SerialQueue();
  SerialQueue(const SerialQueue&) = delete;
  SerialQueue& operator=(const SerialQueue&) = delete;

  // Callable from any thread.
  void async(std::function<void()> task);
  // Blocks until every task queued before the call has run (tests, shutdown paths).
  void drain();

 private:
  void work();

  std::string name_;
  std::mutex mutex_;  // guards tasks_, stopping_, busy_
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  bool busy_ = false;
  std::thread thread_;
};

}  // namespace halvex::platform
