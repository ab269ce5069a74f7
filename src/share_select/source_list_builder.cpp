#include "share_select/source_list_builder.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/geometry/y_up_geometry.h"
#include "shell/message/value_readers.h"

using halvex::message::rectToText;
using halvex::platform::DisplaySource;
using halvex::platform::WindowSource;

namespace {

// Names that are parts of a desktop rather than applications, kept from the original lists: they
// cost nothing where no such window exists.
constexpr std::array<std::string_view, 4> kExcludedWindowNames = {"Item-0", "Dock", "Menubar",
                                                                  "Focus Proxy"};
constexpr std::array<std::string_view, 11> kExcludedOwners = {"SystemUIServer",
                                                              "Window Server",
                                                              "Notification Center",
                                                              "Dock",
                                                              "com.apple.preference.security.r",
                                                              "Halvex",
                                                              "HalvexDev",
                                                              "TaviDesktopDev",
                                                              "Books",
                                                              "iBooks",
                                                              "halvex-subapp"};

// EWMH window types of application windows; docks, desktops, menus, tooltips and notifications
// are parts of the desktop or of a window, not something to share.
constexpr std::array<std::string_view, 3> kShareableTypes = {"NORMAL", "DIALOG", "UTILITY"};

template <std::size_t N>
bool listed(const std::array<std::string_view, N>& list, std::string_view text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

bool meets(const QRectF& a, const QRectF& b) {
  return a.left() < b.right() && b.left() <= a.right() && a.top() < b.bottom() &&
         b.top() <= a.bottom();
}

std::string replaced(std::string text, const std::string& what, const std::string& with) {
  if (what.empty()) return text;
  const std::size_t at = text.find(what);
  if (at != std::string::npos) text.replace(at, what.size(), with);
  return text;
}

}  // namespace

bool isShareableWindow(const WindowSource& window, const std::string& mainAppName) {
  if (!listed(kShareableTypes, window.type)) return false;
  if (window.opacityZero) return false;
  if (listed(kExcludedWindowNames, window.title)) return false;
  if (listed(kExcludedOwners, window.ownerName) || window.ownerName == mainAppName) return false;
  if (window.ownerName == "Microsoft Word" && window.title == "Microsoft Word") return false;
  return true;
}

CellModelPtr displayOfWindow(const QRectF& windowFrame, const std::vector<CellModelPtr>& displays) {
  for (const CellModelPtr& display : displays) {
    if (meets(windowFrame, display->windowListFrame)) return display;
  }
  return nullptr;
}

SourceLists buildSourceLists(const SourceListInputs& inputs,
                             const std::vector<DisplaySource>& displays,
                             const std::vector<WindowSource>& windows) {
  SourceLists lists;
  // The primary display leads: it is the first display and the origin of both spaces.
  std::vector<DisplaySource> ordered = displays;
  std::stable_partition(ordered.begin(), ordered.end(),
                        [](const DisplaySource& d) { return d.primary; });
  const QPointF origin = ordered.empty() ? QPointF() : QPointF(ordered.front().frame.topLeft());
  lists.origin = origin;

  if (inputs.contentEnable && !ordered.empty()) {
    // The y-up space of the first display taken (index 0 is never a mirror).
    const halvex::platform::YUpSpace space(QRectF(ordered.front().frame));
    for (std::size_t i = 0; i < ordered.size(); ++i) {
      const DisplaySource& display = ordered[i];
      const bool mirror =
          std::any_of(ordered.begin(), ordered.begin() + i,
                      [&](const DisplaySource& d) { return d.frame == display.frame; });
      if (mirror) continue;
      auto model = std::make_shared<HXShareSelectCellModel>();
      model->shareType = HXShareTypeDisplay;
      model->displayId = display.id;
      model->uniqueId = display.id;
      model->title = inputs.desktopText + " " + std::to_string(i + 1);
      const QRectF yUp = space.fromQt(QRectF(display.frame));
      model->bounds = rectToText(yUp);
      model->displayBounds = model->bounds;
      model->windowListFrame = QRectF(display.frame).translated(-origin);
      lists.cells.push_back(model);
      lists.displays.push_back(model);
      lists.toPicture.push_back(model);
      if (i == 0) {
        // The part of the first display, made from the first display's own model.
        CellModelPtr part = model->copy();
        part->shareType = HXShareTypePartialDisplay;
        part->title = replaced(*model->title, inputs.desktopText + " 1", inputs.localDesktopText);
        const QRectF centred(yUp.center().x() - yUp.width() * 0.3,
                             yUp.center().y() - yUp.height() * 0.3, yUp.width() * 0.6,
                             yUp.height() * 0.6);
        part->displayBounds = rectToText(centred);
        lists.cells.push_back(part);
        lists.displays.push_back(part);
      }
    }
  }

  if (inputs.whiteboardEnable) {
    auto whiteboard = std::make_shared<HXShareSelectCellModel>();
    whiteboard->shareType = HXShareTypeWhiteboard;
    whiteboard->uniqueId = kWhiteboardUniqueId;
    whiteboard->title = inputs.whiteboardText;
    lists.cells.push_back(whiteboard);
  }

  if (inputs.contentEnable) {
    for (const WindowSource& window : windows) {
      if (!isShareableWindow(window, inputs.mainAppName)) continue;
      auto model = std::make_shared<HXShareSelectCellModel>();
      model->shareType = HXShareTypeWindow;
      model->uniqueId = window.number;
      model->pid = window.pid;
      model->title = window.title;
      model->windowOwnerName = window.ownerName;
      const QRectF frame = QRectF(window.frame).translated(-origin);
      model->bounds = rectToText(frame);
      model->windowListFrame = frame;
      model->displayId = -1;
      model->displayBounds = rectToText(QRectF());
      for (const CellModelPtr& display : lists.displays) {
        if (display->shareType != HXShareTypeDisplay) continue;
        if (meets(frame, display->windowListFrame)) {
          model->displayId = display->displayId;
          model->displayBounds = display->bounds;
          break;
        }
      }
      lists.cells.push_back(model);
      lists.toPicture.push_back(model);
    }
  }
  return lists;
}
