#include "platform/view/deferred_action.h"

#include <QObject>
#include <QPointer>

#include "platform/runloop/run_loop.h"

namespace halvex::platform {

void performAfterDelay(QObject* context, std::function<void()> action, Clock::Duration delay) {
  if (!context || !action) return;
  RunLoop::main().deferInDefaultMode(
      [guard = QPointer<QObject>(context), action = std::move(action)] {
        if (guard) action();
      },
      delay);
}

}  // namespace halvex::platform
