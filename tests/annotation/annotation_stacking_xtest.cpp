// Stacking, focus and kinds of the cover and the toolbar, without and with a window manager.

#include <QWidget>

#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "platform/window/platform_window.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using halvex::test::waitUntil;

namespace {

class AnnotationStackingXTest : public ::testing::TestWithParam<bool> {
 protected:
  bool withManager() const { return GetParam(); }
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, halvex::test::openboxIf(withManager())));
  }
  void TearDown() override { manager.hide(); }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  ScreenCaptureManager manager{[](const JsonValue&) {}};
};

}  // namespace

TEST_P(AnnotationStackingXTest, ToolbarStaysAboveTheCoverWithoutTakingTheKeyboard) {
  ToolbarServices services;
  services.sender = [](const JsonValue&) {};
  services.coverManager = [this] { return &manager; };
  HXToolbarWindowController toolbar(services);

  manager.show(std::string("me"));
  manager.recieveMessage({{"useMouse", true}});
  const std::string stroke =
      halvex::message::writeCompact({{"type", 1},
                                     {"seq", 1},
                                     {"p",
                                      {{{"x", 10}, {"y", 10}, {"c", "#ff6666ff"}, {"w", 8}},
                                       {{"x", 900}, {"y", 10}, {"w", 0}}}}});
  manager.recieveMessage({{"ActionTarget", 8}, {"ActionType", 26}, {"ActionValue", stroke}});
  toolbar.show();
  const xcb_window_t cover = manager.getCoverWindowNumber();
  const xcb_window_t bar = halvex::platform::PlatformWindow::of(toolbar.window())->windowNumber();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(cover) && probe.isViewable(bar); }));
  EXPECT_TRUE(probe.isOverrideRedirect(cover));
  // Unmanaged too, so that a focused full-screen window cannot cover it.
  EXPECT_TRUE(probe.isOverrideRedirect(bar));
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(bar, cover); }));
  EXPECT_EQ(probe.cardinal(bar, "_NET_WM_DESKTOP"), 0xFFFFFFFFu);
  // Shown while another application (or none) is active, it leaves the keyboard where it is.
  halvex::test::pumpEventsFor(std::chrono::milliseconds(200));
  EXPECT_NE(probe.inputFocus(), bar);
  // Without a compositor the cover's backdrop is grabbed with our windows above it put aside
  // for a moment: the toolbar is back once that is done.
  EXPECT_TRUE(waitUntil([&] { return probe.isViewable(bar); }));
  halvex::test::pumpEventsFor(std::chrono::milliseconds(500));
  // Hiding the annotation unmaps the cover; the toolbar stays until it is hidden itself.
  manager.hide();
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(cover); }));
  EXPECT_TRUE(probe.isViewable(bar));
  toolbar.hide();
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(bar); }));
}

INSTANTIATE_TEST_SUITE_P(Manager, AnnotationStackingXTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "openbox" : "none"; });
