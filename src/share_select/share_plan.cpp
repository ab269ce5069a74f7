#include "share_select/share_plan.h"

#include "share_select/source_list_builder.h"
#include "shell/message/value_readers.h"

using halvex::message::rectFromText;
using halvex::message::rectToText;

SharePlan planShare(HXShareSelectCellModel& model, const std::optional<QRectF>& currentFrame,
                    const std::vector<CellModelPtr>& displays) {
  SharePlan plan;
  switch (model.shareType) {
    case HXShareTypeDisplay:
    case HXShareTypePartialDisplay:
      plan.value["SelectWhich"] = "Desktop";
      plan.value["model"] = model.toJsonText();
      plan.partialSharing = model.shareType == HXShareTypePartialDisplay;
      // The part of the display is still drawn on over the whole first display.
      plan.coverBounds = rectFromText(model.bounds.value_or(std::string()));
      break;
    case HXShareTypeWhiteboard:
      plan.value["SelectWhich"] = "Whiteboard";
      break;
    default: {
      if (currentFrame) {
        model.bounds = rectToText(*currentFrame);
        model.windowListFrame = *currentFrame;
      }
      if (const CellModelPtr display = displayOfWindow(model.windowListFrame, displays)) {
        model.displayId = display->displayId;
        model.displayBounds = display->bounds;
      }
      plan.value["SelectWhich"] = "Application";
      plan.value["model"] = model.toJsonText();
      // A stale "partial" from an earlier share of the part of the display would misplace the
      // annotation canvas over this window.
      plan.partialSharing = false;
      break;
    }
  }
  return plan;
}
