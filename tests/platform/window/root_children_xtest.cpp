#include <xcb/xcb.h>

#include <vector>

#include "platform/window/x_window_ops.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex::platform;

namespace {

// The stacking keeper climbs all its windows to the root together, one round of requests per
// level, and takes a window whose parent is among the root's children as held by that parent
// without asking further: it must find what one climb per window (rootChildOf) finds, and tell
// each window's own answer apart when they come back in one batch. Whether a window is a child of
// the root is asked without a climb: it must agree with one.
TEST(RootChildrenX, ClimbingTogetherFindsWhatOneClimbPerWindowFinds) {
  HX_REQUIRE_X();
  halvex::test::Desktop desktop;
  ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(false)));
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  xcb_connection_t* c = probe.connection();
  const xcb_window_t root = probe.root();
  const auto make = [c](xcb_window_t parent, bool mapped) {
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, parent, 0, 0, 40, 40, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    if (mapped) xcb_map_window(c, window);
    return window;
  };
  const xcb_window_t top = make(root, true);
  const xcb_window_t frame = make(root, true);
  const xcb_window_t client = make(frame, true);
  const xcb_window_t outer = make(root, false);
  const xcb_window_t middle = make(outer, true);
  const xcb_window_t inner = make(middle, true);
  const xcb_window_t gone = make(root, true);
  xcb_destroy_window(c, gone);
  xcb_flush(c);

  struct Case {
    const char* name;
    xcb_window_t window;
    xcb_window_t holder;
    bool viewable;
  };
  const std::vector<Case> cases = {
      {"a child of the root", top, top, true},
      {"one frame deep", client, frame, true},
      {"a frame", frame, frame, true},
      {"two levels deep, below an unmapped window", inner, outer, false},
      {"gone", gone, 0, false},
      {"the root", root, root, true},
      {"no window", 0, 0, false},
  };
  std::vector<xcb_window_t> windows;
  for (const Case& each : cases) windows.push_back(each.window);
  const std::vector<xcb_window_t> children = x11::rootChildren(c);
  const std::vector<xcb_window_t> holders = x11::rootChildrenOf(c, windows, children);
  const x11::StackingSnapshot snapshot = x11::stackingSnapshot(c, windows, windows);
  EXPECT_EQ(snapshot.rootChildren, children);
  ASSERT_EQ(holders.size(), cases.size());
  ASSERT_EQ(snapshot.holders.size(), cases.size());
  ASSERT_EQ(snapshot.viewable.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(x11::rootChildOf(c, cases[i].window), cases[i].holder);
    EXPECT_EQ(x11::isRootChild(c, cases[i].window),
              cases[i].window != 0 && cases[i].holder == cases[i].window);
    EXPECT_EQ(holders[i], cases[i].holder);
    EXPECT_EQ(snapshot.holders[i], cases[i].holder);
    EXPECT_EQ(snapshot.viewable[i], cases[i].viewable);
  }
}

}  // namespace
