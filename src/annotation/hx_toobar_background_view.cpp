#include "annotation/hx_toobar_background_view.h"

#include <QCursor>

#include "platform/runloop/run_loop.h"
#include "platform/view/hover_region.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"

HXToobarBackgroundView::HXToobarBackgroundView(halvex::annotation::MessageSender sender,
                                               QWidget* parent)
    : QWidget(parent), sender_(std::move(sender)) {
  leaveWatch_ = std::make_unique<halvex::platform::TimerSource>(
      halvex::platform::kCommonModes, std::chrono::milliseconds(200), true, [this] {
        if (held_ || pointerIsInside()) return;
        leaveWatch_->cancel();
        report(false);
      });
  hover_ = new halvex::platform::HoverRegion(
      this, {[this] { toolbarMouseEnter(true); }, [this] { toolbarMouseEnter(false); }, {}});
}

HXToobarBackgroundView::~HXToobarBackgroundView() = default;

void HXToobarBackgroundView::toolbarMouseEnter(bool entered) {
  if (held_) return;
  // A pointer grab taken or given up elsewhere (the annotation cover's, while a drawing tool is
  // on) sends this window a crossing although the pointer stays where it was: asked where the
  // pointer is, such a leave is no crossing.
  // Such a leave is followed by no other when the pointer really goes: its place is watched
  // until then.
  if (!entered && pointerIsInside()) {
    leaveWatch_->start();
    return;
  }
  leaveWatch_->cancel();
  report(entered);
}

bool HXToobarBackgroundView::pointerIsInside() const {
  return window()->isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
}

void HXToobarBackgroundView::holdHoverReports(bool held) {
  if (held_ == held) return;
  held_ = held;
  if (held) return;
  // The crossing events of the moment may still be on their way: the pointer's place is asked.
  report(pointerIsInside());
}

void HXToobarBackgroundView::report(bool inside) {
  if (inside == reportedInside_) return;
  reportedInside_ = inside;
  if (!sender_) return;
  sender_(JsonValue{{kActionTarget, HXActionTargetAnnotationBar},
                    {kActionType, HXActionTypeValue},
                    {kActionKey, HXActionKeyToolbarHover},
                    {kActionValue, inside}});
}
