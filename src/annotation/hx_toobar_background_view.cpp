#include "annotation/hx_toobar_background_view.h"

#include <QCursor>

#include "platform/view/hover_region.h"
#include "shell/message/action_codes.h"

HXToobarBackgroundView::HXToobarBackgroundView(halvex::annotation::MessageSender sender,
                                               QWidget* parent)
    : QWidget(parent), sender_(std::move(sender)) {
  hover_ = new halvex::platform::HoverRegion(
      this, {[this] { toolbarMouseEnter(true); }, [this] { toolbarMouseEnter(false); }, {}});
}

void HXToobarBackgroundView::toolbarMouseEnter(bool entered) {
  if (held_) return;
  report(entered);
}

void HXToobarBackgroundView::holdHoverReports(bool held) {
  if (held_ == held) return;
  held_ = held;
  if (held) return;
  // The crossing events of the moment may still be on their way: the pointer's place is asked.
  const bool inside = window()->isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
  report(inside);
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
