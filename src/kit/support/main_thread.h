#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <utility>

#include "platform/runloop/run_loop.h"

// Helpers for kit operations that other threads may call but that touch widgets.
namespace halvex::kit {

inline bool isMainThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

// Runs `work(object)` on the main thread: at once when called there, so calls keep their order;
// else posted to the main run loop (calls from one thread keep their order too). The object may be
// gone when the main thread gets to it: the work is then dropped.
template <typename Object, typename Work>
void runOnMainThread(Object* object, Work work) {
  if (isMainThread()) {
    work(object);
    return;
  }
  halvex::platform::RunLoop::post(
      [guard = QPointer<Object>(object), work = std::move(work)]() mutable {
        if (guard) work(guard.data());
      });
}

}  // namespace halvex::kit
