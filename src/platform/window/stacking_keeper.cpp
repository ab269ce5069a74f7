#include "platform/window/stacking_keeper.h"

#include <QWidget>
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "platform/window/platform_window.h"
#include "platform/window/root_watch.h"
#include "platform/window/stacking_order.h"
#include "platform/window/x_window_ops.h"

namespace halvex::platform {

namespace {

// At most this many repairs a second; more means someone else keeps another order.
constexpr int kRepairsPerSecond = 8;
constexpr qint64 kBurstMs = 1000;

struct Member {
  xcb_window_t window;
  StackEntry entry;
  // Never put in a frame by a window manager: the window is a child of the root itself.
  bool overrideRedirect;
};

// Our shown windows that take part in the order, before the server is asked whether those a
// window manager manages have been mapped by it yet.
std::vector<Member> candidates(bool managerRuns, const PlatformWindow* raised,
                               std::uint64_t raisedSerial) {
  std::vector<Member> shown;
  for (PlatformWindow* platformWindow : PlatformWindow::all()) {
    QWidget* widget = platformWindow->widget();
    if (!widget->isVisible() || !widget->windowHandle()) continue;
    if (!floatsAboveNormalWindows(platformWindow->level()) && platformWindow != raised) continue;
    const auto window = static_cast<xcb_window_t>(widget->winId());
    const bool overrideRedirect = platformWindow->options().overrideRedirect;
    StackEntry entry;
    entry.level = platformWindow->level();
    entry.raiseSerial = platformWindow == raised ? raisedSerial : platformWindow->raiseSerial();
    entry.movable = !managerRuns || overrideRedirect;
    shown.push_back({window, entry, overrideRedirect});
  }
  return shown;
}

std::vector<xcb_window_t> managedWindows(const std::vector<Member>& shown) {
  std::vector<xcb_window_t> managed;
  for (const Member& member : shown) {
    if (!member.entry.movable) managed.push_back(member.window);
  }
  return managed;
}

// The shown members (those a window manager manages once it has mapped them), the root's children
// and the child of the root that holds each member, all asked in one round of requests: this runs
// at every show and after every stacking change on the display, a window manager's map of our
// window included, and the main thread (the window's first paint with it) waits for each round
// trip while the manager keeps the server busy.
struct Observed {
  std::vector<Member> members;
  std::vector<xcb_window_t> children;
  std::vector<xcb_window_t> topLevels;  // per member; 0 when it is gone
};

Observed observe(xcb_connection_t* connection, bool managerRuns,
                 const PlatformWindow* raised = nullptr, std::uint64_t raisedSerial = 0) {
  const std::vector<Member> shown = candidates(managerRuns, raised, raisedSerial);
  if (shown.empty()) return {};
  // Override-redirect windows are children of the root already: never climbed.
  std::vector<xcb_window_t> climbed;
  for (const Member& member : shown) {
    if (!member.overrideRedirect) climbed.push_back(member.window);
  }
  x11::StackingSnapshot snapshot =
      x11::stackingSnapshot(connection, managedWindows(shown), climbed);
  Observed observed;
  observed.children = std::move(snapshot.rootChildren);
  std::size_t nextManaged = 0;
  std::size_t nextClimbed = 0;
  for (const Member& member : shown) {
    const xcb_window_t topLevel =
        member.overrideRedirect ? member.window : snapshot.holders[nextClimbed++];
    // Not yet managed: the manager raises it when it maps it, and the watch sees that.
    if (!member.entry.movable && !snapshot.viewable[nextManaged++]) continue;
    observed.members.push_back(member);
    observed.topLevels.push_back(topLevel);
  }
  return observed;
}

std::vector<StackEntry> entriesOf(const std::vector<Member>& members) {
  std::vector<StackEntry> entries;
  for (const auto& member : members) entries.push_back(member.entry);
  return entries;
}

void apply(xcb_connection_t* connection, const Observed& observed) {
  const std::vector<Member>& members = observed.members;
  for (const StackStep& step : stackingPlan(entriesOf(members))) {
    switch (step.kind) {
      case StackStep::Kind::RaiseThroughManager:
        x11::raiseThroughManager(connection, members[step.window].window);
        break;
      case StackStep::Kind::RaiseToTop:
        if (const xcb_window_t top = observed.topLevels[step.window])
          x11::raiseToTop(connection, top);
        break;
      case StackStep::Kind::PlaceBelow: {
        const xcb_window_t top = observed.topLevels[step.window];
        const xcb_window_t sibling = observed.topLevels[step.sibling];
        if (top && sibling && top != sibling) x11::placeBelow(connection, top, sibling);
        break;
      }
    }
  }
  xcb_flush(connection);
}

// The root's children that hold one of our windows, shown or not. Those of the shown members are
// known from the observation; only the others (framed ones among them) are climbed, all together.
std::unordered_set<xcb_window_t> ourTopLevels(xcb_connection_t* connection,
                                              const Observed& observed) {
  std::unordered_set<xcb_window_t> ours(observed.topLevels.begin(), observed.topLevels.end());
  std::unordered_set<xcb_window_t> known;
  for (const Member& member : observed.members) known.insert(member.window);
  std::vector<xcb_window_t> others;
  for (PlatformWindow* platformWindow : PlatformWindow::all()) {
    const auto window = static_cast<xcb_window_t>(platformWindow->widget()->internalWinId());
    if (window && !known.count(window)) others.push_back(window);
  }
  const std::vector<xcb_window_t> holders =
      x11::rootChildrenOf(connection, others, observed.children);
  ours.insert(holders.begin(), holders.end());
  return ours;
}

// Whether a window of another client that a window manager manages (or would) lies above one of
// the windows we stack ourselves. Those of ours must stay above every managed window (a focused
// full-screen one included); other override-redirect windows (menus, tooltips, a screen locker)
// are never fought over.
bool foreignWindowAbove(xcb_connection_t* connection, const Observed& observed,
                        const std::unordered_map<xcb_window_t, int>& positions) {
  int lowest = -1;
  for (const auto& member : observed.members) {
    if (!member.entry.movable) continue;
    const auto found = positions.find(member.window);
    if (found == positions.end()) continue;
    if (lowest < 0 || found->second < lowest) lowest = found->second;
  }
  if (lowest < 0) return false;
  const auto ours = ourTopLevels(connection, observed);
  const auto& children = observed.children;
  std::vector<xcb_window_t> above;
  for (std::size_t i = static_cast<std::size_t>(lowest) + 1; i < children.size(); ++i) {
    if (!ours.count(children[i])) above.push_back(children[i]);
  }
  const auto managed = x11::areViewableManaged(connection, above);
  return std::find(managed.begin(), managed.end(), true) != managed.end();
}

// Whether our windows are in level order and none of those we stack ourselves is covered by
// another client's managed window.
bool inOrder(xcb_connection_t* connection, const Observed& observed) {
  std::unordered_map<xcb_window_t, int> positions;
  const auto& children = observed.children;
  for (std::size_t i = 0; i < children.size(); ++i) positions[children[i]] = static_cast<int>(i);
  std::vector<int> memberPositions;
  for (const xcb_window_t topLevel : observed.topLevels) {
    const auto found = positions.find(topLevel);
    memberPositions.push_back(found != positions.end() ? found->second : -1);
  }
  return isInStackingOrder(entriesOf(observed.members), memberPositions) &&
         !foreignWindowAbove(connection, observed, positions);
}

}  // namespace

StackingKeeper& StackingKeeper::instance() {
  static StackingKeeper* keeper = new StackingKeeper;  // process lifetime
  return *keeper;
}

StackingKeeper::StackingKeeper() {
  soon_.setSingleShot(true);
  soon_.setInterval(0);
  connect(&soon_, &QTimer::timeout, this, [this] { restack(nullptr); });
  verifyTimer_.setSingleShot(true);
  verifyTimer_.setInterval(0);  // coalesces a burst of notifications into one check
  connect(&verifyTimer_, &QTimer::timeout, this, &StackingKeeper::verify);
  connect(&RootWatch::instance(), &RootWatch::stackingChanged, &verifyTimer_,
          qOverload<>(&QTimer::start));
  deferredVerify_.setSingleShot(true);
  connect(&deferredVerify_, &QTimer::timeout, this, &StackingKeeper::verify);
}

void StackingKeeper::restackSoon() { soon_.start(); }

void StackingKeeper::restack(PlatformWindow* raised) {
  xcb_connection_t* connection = x11::windowConnection();
  if (!connection) return;
  const Observed observed = observe(connection, RootWatch::instance().windowManagerRuns(), raised,
                                    raised ? raised->raiseSerial() : 0);
  if (observed.members.empty()) return;
  repairs_ = 0;  // an explicit order earns a fresh repair budget
  burst_.restart();
  apply(connection, observed);
}

bool StackingKeeper::takeRepairBudget() {
  if (!burst_.isValid() || burst_.elapsed() > kBurstMs) {
    burst_.restart();
    repairs_ = 0;
  }
  if (repairs_ < kRepairsPerSecond) {
    ++repairs_;
    return true;
  }
  // Spent: no fight now, but the order is looked at again when the budget returns (a slow window
  // manager may still be acting on the earlier requests, and its last move must be repaired).
  if (!deferredVerify_.isActive()) {
    deferredVerify_.start(static_cast<int>(std::max<qint64>(0, kBurstMs - burst_.elapsed())) + 1);
  }
  return false;
}

void StackingKeeper::verify() {
  xcb_connection_t* connection = x11::windowConnection();
  if (!connection) return;
  const Observed observed = observe(connection, RootWatch::instance().windowManagerRuns());
  if (observed.members.empty() || inOrder(connection, observed)) return;
  if (takeRepairBudget()) apply(connection, observed);
}

}  // namespace halvex::platform
