#pragma once

#include <QRectF>
#include <optional>
#include <vector>

#include "share_select/hx_share_select_cell_model.h"

// What sharing one source does: the value of the share-selected message (without
// "enableAudioCapture", which the window adds) and the calls on the cover window's manager.
struct SharePlan {
  JsonValue value = JsonValue::object();
  std::optional<bool> partialSharing;  // setIsPartialSharing
  std::optional<QRectF> coverBounds;   // updateWindowsBounds, y-up
};

// Plans sharing `model`. For a window, `currentFrame` is its frame read again (window-list
// coordinates; none when it is gone) and its display is found again over `displays`; the model's
// bounds, displayId and displayBounds are updated before its text is written.
SharePlan planShare(HXShareSelectCellModel& model, const std::optional<QRectF>& currentFrame,
                    const std::vector<CellModelPtr>& displays);
