#include "annotation/hx_toobar_background_view.h"

#include "platform/view/hover_region.h"
#include "shell/message/action_codes.h"

HXToobarBackgroundView::HXToobarBackgroundView(halvex::annotation::MessageSender sender,
                                               QWidget* parent)
    : QWidget(parent), sender_(std::move(sender)) {
  hover_ = new halvex::platform::HoverRegion(
      this, {[this] { toolbarMouseEnter(true); }, [this] { toolbarMouseEnter(false); }, {}});
}

void HXToobarBackgroundView::toolbarMouseEnter(bool entered) {
  if (!sender_) return;
  sender_(JsonValue{{kActionTarget, HXActionTargetAnnotationBar},
                    {kActionType, HXActionTypeValue},
                    {kActionKey, HXActionKeyToolbarHover},
                    {kActionValue, entered}});
}
