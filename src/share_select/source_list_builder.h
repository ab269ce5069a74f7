#pragma once

#include <string>
#include <vector>

#include "platform/sources/share_sources.h"
#include "share_select/hx_share_select_cell_model.h"

// The inputs of one list building, taken on the main thread before the building starts, so the
// worker never reads the controller's state.
struct SourceListInputs {
  bool contentEnable = false;
  bool whiteboardEnable = false;
  std::string mainAppName = "TaviDesktop";
  // Localised texts: "STR_MEETING_SHARE_SELECT_DESKTOP", "..._LOCAL_DESKTOP", "..._WHITEBOARD".
  std::string desktopText;
  std::string localDesktopText;
  std::string whiteboardText;
};

// The source lists: every source in grid order, and the display models (with the part of the
// first display) used to find a window's display.
struct SourceLists {
  std::vector<CellModelPtr> cells;
  std::vector<CellModelPtr> displays;
  // Displays and windows whose pictures are still to be read, in grid order.
  std::vector<CellModelPtr> toPicture;
  // Root position of the primary display's top-left corner: the origin of window-list
  // coordinates.
  QPointF origin;
};

// Builds the lists from what the window system reported. Plain C++: no X, no widgets.
// Displays: the primary first, then the others in the system's order; one with the geometry of
// an earlier one mirrors it and is left out (its number stays unused in the titles).
SourceLists buildSourceLists(const SourceListInputs& inputs,
                             const std::vector<halvex::platform::DisplaySource>& displays,
                             const std::vector<halvex::platform::WindowSource>& windows);

// Whether a window is offered: an ordinary top-level window that can be seen, of another
// application, and not on the exclusion lists.
bool isShareableWindow(const halvex::platform::WindowSource& window,
                       const std::string& mainAppName);

// The display of a window frame (window-list coordinates): the first display model whose frame
// meets the window's on both axes; nullptr when none does.
CellModelPtr displayOfWindow(const QRectF& windowFrame, const std::vector<CellModelPtr>& displays);
