// Enumeration, pictures and the picker itself against real X clients, with and without a window
// manager and a compositing manager.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <algorithm>
#include <thread>

#include "platform/sources/share_sources.h"
#include "share_select/hx_share_select_cell_view.h"
#include "share_select/hx_share_select_window.h"
#include "share_select/hx_share_select_window_controller.h"
#include "share_select/picker_window_helper.h"
#include "share_select/share_select_grid_view.h"
#include "support/desktop.h"
#include "support/randr_monitors.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

namespace {

using halvex::platform::WindowSource;
using halvex::test::waitUntil;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

struct Setup {
  bool manager;
  bool compositor;
};

class ShareSourcesXTest : public ::testing::TestWithParam<Setup> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(
        desktop, halvex::test::openboxIf(GetParam().manager, GetParam().compositor)));
    ASSERT_TRUE(helper.start());
    sources = halvex::platform::makeShareSourceProvider();
  }
  std::optional<WindowSource> listed(std::uint32_t number) {
    for (const WindowSource& w : sources->windows()) {
      if (w.number == number) return w;
    }
    return std::nullopt;
  }

  // Under a window manager a window is listed once it is managed.
  bool waitListed(std::uint32_t number) {
    return waitUntil([&] { return listed(number).has_value(); });
  }

  static QRgb centre(const QImage& image) {
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
  halvex::test::PickerWindowHelper helper;
  std::shared_ptr<halvex::platform::ShareSourceProvider> sources;
};

TEST_P(ShareSourcesXTest, WindowsOfOtherClientsWithTitlesOwnersAndOrder) {
  const std::uint32_t red = helper.createWindow("Red notes", kRed, 100, 100, 300, 200);
  const std::uint32_t bad = helper.createWindow("bad\xFF\x01title", 0x00FF00, 500, 100, 200, 150);
  const std::uint32_t blue = helper.createWindow("Blue", kBlue, 100, 100, 300, 200);
  ASSERT_TRUE(red && bad && blue);
  ASSERT_TRUE(waitListed(red) && waitListed(bad) && waitListed(blue));

  QWidget ours;
  ours.resize(100, 100);
  ours.show();
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(static_cast<xcb_window_t>(ours.winId())); }));

  const auto windows = sources->windows();
  auto position = [&](std::uint32_t number) {
    return std::find_if(windows.begin(), windows.end(),
                        [&](const WindowSource& w) { return w.number == number; }) -
           windows.begin();
  };
  EXPECT_LT(position(blue), position(red)) << "front to back";
  const WindowSource redWindow = *listed(red);
  EXPECT_EQ(redWindow.title, "Red notes");
  EXPECT_EQ(redWindow.pid, helper.pid());
  EXPECT_FALSE(redWindow.ownerName.empty());
  EXPECT_EQ(redWindow.type, "NORMAL");
  EXPECT_GE(redWindow.frame.width(), 300);
  EXPECT_EQ(listed(bad)->title, "bad\xEF\xBF\xBDtitle");
  // Our own windows are never offered.
  for (const WindowSource& w : windows) EXPECT_NE(w.pid, ::getpid());
  EXPECT_FALSE(listed(static_cast<std::uint32_t>(ours.winId())));
}

TEST_P(ShareSourcesXTest, CoveredWindowGivesItsOwnPicture) {
  const std::uint32_t red = helper.createWindow("Red", kRed, 120, 120, 320, 200);
  const std::uint32_t blue = helper.createWindow("Blue", kBlue, 120, 120, 320, 200);
  ASSERT_TRUE(waitListed(red) && waitListed(blue));
  helper.raise(blue);
  sources->holdRedirection();
  QImage picture;
  // Redirection makes the server repaint the windows: wait for the red background.
  EXPECT_TRUE(waitUntil([&] {
    picture = sources->windowPicture(red, {400, 268}, 32).picture;
    return !picture.isNull() && centre(picture) == kRed;
  })) << std::hex
      << (picture.isNull() ? 0u : centre(picture));
  EXPECT_LE(picture.width(), 400);
  EXPECT_EQ(centre(sources->windowPicture(blue, {400, 268}, 32).picture), kBlue);
  sources->releaseRedirection();
}

TEST_P(ShareSourcesXTest, HostileAndVanishedWindowsReadAsGone) {
  const std::uint32_t lying = helper.createWindow("icon", kRed, 50, 50, 100, 100, true);
  ASSERT_TRUE(waitListed(lying));
  halvex::platform::WindowPicture picture;
  EXPECT_TRUE(waitUntil([&] {
    picture = sources->windowPicture(lying, {400, 268}, 32);
    return !picture.picture.isNull();
  }));
  // The header claims more than the data holds: no icon from it (openbox puts its own default
  // icon on windows without a usable one, which is fine).
  EXPECT_TRUE(picture.icon.isNull() || picture.icon.width() <= 1024);

  const std::uint32_t gone = helper.createWindow("gone", kBlue, 60, 60, 100, 100);
  ASSERT_TRUE(waitListed(gone));
  helper.destroyWindow(gone);
  // Listing right away, while the manager may still name it, and reading it, are both quiet.
  for (const WindowSource& w : sources->windows()) EXPECT_NE(w.number, gone);
  EXPECT_FALSE(sources->windowFrame(gone));
  EXPECT_TRUE(sources->windowPicture(gone, {400, 268}, 32).picture.isNull());
}

TEST_P(ShareSourcesXTest, PickerSharesTheDoubleClickedWindow) {
  const std::uint32_t red = helper.createWindow("Red notes", kRed, 40, 40, 300, 200);
  ASSERT_TRUE(waitListed(red));
  std::vector<JsonValue> sent;
  ShareSelectServices services;
  services.sources = sources;
  services.screenCapture = [] { return nullptr; };
  services.sendMessageToMainApp = [&](const JsonValue& m) { sent.push_back(m); };
  services.sendJsonWithId33 = [&](const JsonValue& m) { sent.push_back(m); };
  services.canRecordScreen = [] { return true; };
  HXShareSelectWindowController controller(std::move(services));
  controller.showShareSelect();
  controller.recieveMessage({{"ActionTarget", 4},
                             {"ActionType", 13},
                             {"ActionKey", 218},
                             {"ActionValue", {false, false}}});
  HXShareSelectWindow* window = controller.window();
  ASSERT_TRUE(
      waitUntil([&] { return probe.isViewable(static_cast<xcb_window_t>(window->winId())); }));

  // Above the other application's window, and the active window where a manager keeps one.
  const auto pickerId = static_cast<xcb_window_t>(window->winId());
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(pickerId, red); }));
  if (GetParam().manager) {
    EXPECT_TRUE(waitUntil([&] { return probe.activeWindow() == pickerId; }));
  }

  HXShareSelectCellView* cell = nullptr;
  for (auto* c : controller.gridView()->cells()) {
    ASSERT_NE(c->model()->pid, ::getpid()) << "the picker lists our own window";
    if (c->mTag() == red) cell = c;
  }
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !cell->cellImage().isNull(); })) << "no picture";
  EXPECT_EQ(centre(cell->cellImage()), kRed);
  // The display's picture came too.
  EXPECT_TRUE(waitUntil([&] { return !controller.gridView()->cells()[0]->cellImage().isNull(); }));

  ASSERT_TRUE(waitUntil([&] { return cell->isVisible(); }));
  // Two clicks through the server at the cell's centre, placed from the picker's position on the
  // server (under a window manager Qt's idea of it can lag behind a move of the frame). Tried
  // again while nothing was sent.
  for (int attempt = 0; attempt < 3 && sent.empty(); ++attempt) {
    const auto at = probe.rootPosition(pickerId, cell->mapTo(window, cell->rect().center()));
    ASSERT_TRUE(at);
    probe.click(*at);
    probe.click(*at);
    waitUntil([&] { return !sent.empty(); }, std::chrono::milliseconds(1500));
  }
  ASSERT_FALSE(sent.empty());
  const JsonValue& value = sent.back()["ActionValue"];
  EXPECT_EQ(sent.back()["ActionType"], 46);
  EXPECT_EQ(value["SelectWhich"], "Application");
  const JsonValue model = JsonValue::parse(value["model"].get<std::string>());
  EXPECT_EQ(model["uniqueId"], red);
  EXPECT_EQ(model["title"], "Red notes");
  EXPECT_TRUE(
      waitUntil([&] { return !probe.isViewable(static_cast<xcb_window_t>(window->winId())); }));
}

std::string setupName(const ::testing::TestParamInfo<Setup>& info) {
  return std::string(info.param.manager ? "UnderOpenbox" : "WithoutManager") +
         (info.param.compositor ? "Composited" : "Plain");
}

INSTANTIATE_TEST_SUITE_P(X, ShareSourcesXTest,
                         ::testing::Values(Setup{false, false}, Setup{false, true},
                                           Setup{true, false}, Setup{true, true}),
                         setupName);

// Displays from RandR monitors: the primary first, ids even and never 0.
TEST(ShareDisplaysX, MonitorsAreDisplaysWithSpacedIds) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  xcb_connection_t* c = probe.connection();
  auto* version = xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 5), nullptr);
  const bool monitors = version && (version->major_version > 1 || version->minor_version >= 5);
  std::free(version);
  if (!monitors) GTEST_SKIP() << "no RandR 1.5 monitors";
  const xcb_atom_t left = probe.atom("PICKER-LEFT");
  const xcb_atom_t right = probe.atom("PICKER-RIGHT");
  auto add = [&](xcb_atom_t name, int x) {
    halvex::test::setMonitor(c, probe.root(), name, QRect(x, 0, 300, 200), false, 0);
  };
  add(left, 0);
  add(right, 300);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
  ASSERT_EQ(xcb_connection_has_error(c), 0);

  auto sources = halvex::platform::makeShareSourceProvider();
  const auto displays = sources->displays();
  xcb_randr_delete_monitor(c, probe.root(), left);
  xcb_randr_delete_monitor(c, probe.root(), right);
  std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

  ASSERT_GE(displays.size(), 3u);
  int found = 0;
  for (const auto& d : displays) {
    EXPECT_NE(d.id, 0u);
    EXPECT_EQ(d.id % 2, 0u) << "display + 1 must never be another display";
    if (d.frame == QRect(0, 0, 300, 200) || d.frame == QRect(300, 0, 300, 200)) ++found;
  }
  EXPECT_EQ(found, 2);
  QImage picture = sources->displayPicture(displays.front().frame, {400, 268});
  EXPECT_FALSE(picture.isNull());
}

}  // namespace
