#include "kit/webfail/web_load_state_machine.h"

#include <utility>

namespace halvex::kit {

WebLoadStateMachine::WebLoadStateMachine(Hooks hooks)
    : hooks_(std::move(hooks)),
      stopTimer_(platform::kCommonModes, kStopDelay, false, [this] { finishStop(); }) {}

void WebLoadStateMachine::startLoading() {
  // A stop still waiting for its delay is older than this start.
  stopTimer_.cancel();
  if (state_ == HXWebLoadStateLoading) return;
  state_ = HXWebLoadStateLoading;
  hooks_.showView(true);
  hooks_.showFailure(false);
  hooks_.startSpinner();
}

void WebLoadStateMachine::stopLoading(bool failed) {
  pendingFailed_ = failed;
  hiddenSinceStop_ = false;
  stopTimer_.start(kStopDelay);
}

void WebLoadStateMachine::finishStop() {
  if (state_ != HXWebLoadStateLoading) return;
  hooks_.stopSpinner();
  if (pendingFailed_) {
    hooks_.showFailure(true);
    hooks_.showView(!hiddenSinceStop_);
    state_ = HXWebLoadStateFailed;
  } else {
    hooks_.showFailure(false);
    hooks_.showView(false);
    state_ = HXWebLoadStateIdle;
  }
}

void WebLoadStateMachine::hideView() {
  if (isStopPending()) hiddenSinceStop_ = true;
  hooks_.showView(false);
}

void WebLoadStateMachine::showView() {
  if (isStopPending()) hiddenSinceStop_ = false;
  hooks_.showView(state_ == HXWebLoadStateLoading || state_ == HXWebLoadStateFailed);
}

void WebLoadStateMachine::updateAnimation() {
  if (state_ != HXWebLoadStateLoading) return;
  hooks_.stopSpinner();
  hooks_.startSpinner();
}

}  // namespace halvex::kit
