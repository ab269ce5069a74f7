#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/platform_window.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;
using halvex::test::pumpEventsFor;
using halvex::test::waitUntil;

namespace {

struct KindCase {
  WindowKind kind;
  const char* instance;
  const char* type;
};

// What users' window rules and the window manager see of each kind (docs/windows.md).
const KindCase kKinds[] = {
    {WindowKind::ContentBar, "content-bar", "_NET_WM_WINDOW_TYPE_UTILITY"},
    {WindowKind::ShareSelect, "share-select", "_NET_WM_WINDOW_TYPE_DIALOG"},
    {WindowKind::AnnotationToolbar, "annotation-toolbar", "_NET_WM_WINDOW_TYPE_UTILITY"},
    {WindowKind::AnnotationCover, "annotation-cover", "_NET_WM_WINDOW_TYPE_UTILITY"},
    {WindowKind::LittleWindow, "little-window", "_NET_WM_WINDOW_TYPE_UTILITY"},
    {WindowKind::IncomingNotice, "incoming-notice", "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
    {WindowKind::SharingWarning, "sharing-warning", "_NET_WM_WINDOW_TYPE_DIALOG"},
    {WindowKind::SpaceUnmute, "space-unmute", "_NET_WM_WINDOW_TYPE_NOTIFICATION"},
};

// The raw bytes of a property; empty when unset.
std::string propertyBytes(halvex::test::X11Probe& probe, xcb_window_t window, const char* name) {
  xcb_connection_t* connection = probe.connection();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, window, probe.atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
      nullptr);
  std::string bytes;
  if (reply && reply->format == 8) {
    bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                 static_cast<std::size_t>(xcb_get_property_value_length(reply)));
  }
  std::free(reply);
  return bytes;
}

bool hasSkipStates(halvex::test::X11Probe& probe, xcb_window_t window) {
  return probe.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR") &&
         probe.hasAtom(window, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_PAGER");
}

// EWMH _NET_CLIENT_LIST: the managed windows, the source of taskbars and window switchers.
std::vector<xcb_window_t> clientList(halvex::test::X11Probe& probe) {
  xcb_connection_t* connection = probe.connection();
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 0, probe.root(), probe.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW,
                       0, 4096),
      nullptr);
  std::vector<xcb_window_t> list;
  if (reply && reply->format == 32) {
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
    list.assign(windows, windows + xcb_get_property_value_length(reply) / 4);
  }
  std::free(reply);
  return list;
}

bool listed(halvex::test::X11Probe& probe, xcb_window_t window) {
  const auto list = clientList(probe);
  return std::find(list.begin(), list.end(), window) != list.end();
}

class WindowKindXTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(withManager())));
  }
  void TearDown() override { widgets.clear(); }
  bool withManager() const { return GetParam(); }

  PlatformWindow* make(WindowKind kind, bool overrideRedirect = false) {
    auto widget = std::make_unique<QWidget>();
    widget->setGeometry(40 + 20 * static_cast<int>(widgets.size()), 40, 120, 80);
    WindowOptions options;
    options.kind = kind;
    options.level = levelValue(WindowLevel::ContentBar);
    options.overrideRedirect = overrideRedirect;
    PlatformWindow* window = PlatformWindow::attach(widget.get(), options);
    widgets.push_back(std::move(widget));
    return window;
  }
  bool shown(PlatformWindow* window) {
    const xcb_window_t id = window->windowNumber();
    return probe.isViewable(id) &&
           (!withManager() || window->options().overrideRedirect || probe.topLevelOf(id) != id);
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  std::vector<std::unique_ptr<QWidget>> widgets;
};

using halvex::test::openboxCaseName;

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, WindowKindXTest, ::testing::Bool(), openboxCaseName);

// What only a window manager does: run under openbox alone.
class ManagedWindowKindXTest : public WindowKindXTest {};

INSTANTIATE_TEST_SUITE_P(X, ManagedWindowKindXTest, ::testing::Values(true), openboxCaseName);

TEST_P(WindowKindXTest, EachKindCarriesItsClassTypeTitleAndSkipStates) {
  for (const KindCase& expected : kKinds) {
    SCOPED_TRACE(expected.instance);
    PlatformWindow* window = make(expected.kind);
    const xcb_window_t id = window->windowNumber();
    // Before the map: what a window manager reads when it takes the window.
    EXPECT_TRUE(hasSkipStates(probe, id));
    window->orderFront();
    ASSERT_TRUE(waitUntil([&] { return shown(window); }));

    EXPECT_EQ(propertyBytes(probe, id, "WM_CLASS"),
              std::string(expected.instance) + '\0' + "halvex-subapp" + '\0');
    const auto types = probe.atoms(id, "_NET_WM_WINDOW_TYPE");
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), probe.atom(expected.type));
    EXPECT_FALSE(propertyBytes(probe, id, "_NET_WM_NAME").empty());
    // The manager keeps the states it was given, and lists the window for its switcher.
    EXPECT_TRUE(waitUntil([&] { return hasSkipStates(probe, id); }));
    if (withManager()) {
      EXPECT_TRUE(waitUntil([&] { return listed(probe, id); }));
    }
  }
  // Titles tell the kinds apart.
  EXPECT_NE(propertyBytes(probe, widgets[0]->winId(), "_NET_WM_NAME"),
            propertyBytes(probe, widgets[1]->winId(), "_NET_WM_NAME"));
}

TEST_P(WindowKindXTest, SkipStatesSurviveHidingAndAWindowManagerRestart) {
  PlatformWindow* bar = make(WindowKind::ContentBar);
  const xcb_window_t id = bar->windowNumber();
  bar->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
  bar->orderOut();
  ASSERT_TRUE(waitUntil([&] { return !probe.isViewable(id); }));
  // A manager removes _NET_WM_STATE from a withdrawn window (EWMH).
  pumpEventsFor(std::chrono::milliseconds(200));
  bar->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
  EXPECT_TRUE(waitUntil([&] { return hasSkipStates(probe, id); }));
  // Hidden and shown again at once: the manager may take it back before it has dropped the
  // states of the withdrawal.
  bar->orderOut();
  bar->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
  pumpEventsFor(std::chrono::milliseconds(300));
  EXPECT_TRUE(waitUntil([&] { return hasSkipStates(probe, id); }));
  if (withManager()) {
    EXPECT_TRUE(
        waitUntil([&] { return probe.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_ABOVE"); }));
  }

  if (!withManager()) return;
  const std::string problem = desktop.restartWindowManager();
  ASSERT_TRUE(problem.empty()) << problem;
  ASSERT_TRUE(waitUntil([&] { return listed(probe, id); }));
  EXPECT_TRUE(waitUntil([&] { return hasSkipStates(probe, id); }));
}

// Hidden and shown again at once, over and over: the window ends up shown every time, whatever
// the order in which the manager takes the withdrawal and the new map.
TEST_P(WindowKindXTest, HiddenAndShownAgainAtOnceEndsShown) {
  PlatformWindow* bar = make(WindowKind::ContentBar);
  bar->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    bar->orderOut();
    if (round % 2) QCoreApplication::processEvents();
    bar->orderFront();
    ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
    pumpEventsFor(std::chrono::milliseconds(round % 4 == 0 ? 30 : 0));
    ASSERT_TRUE(waitUntil([&] { return shown(bar); }));
  }
}

// _NET_CLIENT_LIST is the window manager's.
TEST_P(ManagedWindowKindXTest, TheSwitcherListsOurWindowsOnlyWithTheSkipStates) {
  std::vector<PlatformWindow*> ours;
  for (const KindCase& kind : kKinds) ours.push_back(make(kind.kind));
  ours.push_back(make(WindowKind::Unspecified));
  for (PlatformWindow* window : ours) window->orderFront();
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(ours.begin(), ours.end(), [&](PlatformWindow* w) { return shown(w); });
  }));
  ASSERT_TRUE(waitUntil([&] {
    return std::all_of(ours.begin(), ours.end(),
                       [&](PlatformWindow* w) { return listed(probe, w->windowNumber()); });
  }));
  int checked = 0;
  for (xcb_window_t client : clientList(probe)) {
    const std::string wmClass = propertyBytes(probe, client, "WM_CLASS");
    if (wmClass.find(std::string("\0halvex-subapp\0", 15)) == std::string::npos) continue;
    SCOPED_TRACE(wmClass);
    EXPECT_TRUE(waitUntil([&] { return hasSkipStates(probe, client); }));
    ++checked;
  }
  EXPECT_EQ(checked, static_cast<int>(ours.size()));
}

TEST_P(WindowKindXTest, OverrideRedirectWindowsAreNamedButLeftOutOfTheManagersLists) {
  PlatformWindow* cover = make(WindowKind::AnnotationCover, true);
  const xcb_window_t id = cover->windowNumber();
  cover->orderFront();
  ASSERT_TRUE(waitUntil([&] { return shown(cover); }));
  EXPECT_TRUE(probe.isOverrideRedirect(id));
  EXPECT_EQ(probe.instanceName(id), "annotation-cover");
  EXPECT_FALSE(probe.hasAtom(id, "_NET_WM_STATE", "_NET_WM_STATE_SKIP_TASKBAR"));
  pumpEventsFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(listed(probe, id));
}
