// Enumeration, pictures and the picker itself against real X clients, with and without a window
// manager and a compositing manager, and on the realistic desktops (a focused full-screen
// application in front, under openbox and metacity).
#include <gtest/gtest.h>
#include <sys/uio.h>
#include <unistd.h>
#include <xcb/randr.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/sources/share_sources.h"
#include "share_select/hx_share_select_cell_view.h"
#include "share_select/hx_share_select_window.h"
#include "share_select/hx_share_select_window_controller.h"
#include "share_select/picker_window_helper.h"
#include "share_select/share_select_grid_view.h"
#include "share_select/source_list_builder.h"
#include "shell/message/json_value.h"
#include "support/desktop.h"
#include "support/randr_monitors.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

namespace {

using halvex::platform::WindowSource;
using halvex::test::waitUntil;

constexpr std::uint32_t kRed = 0xFF0000;
constexpr std::uint32_t kBlue = 0x0000FF;

using halvex::test::DesktopOptions;
using halvex::test::WindowManagerKind;

class ShareSourcesXTest : public ::testing::TestWithParam<DesktopOptions> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    ASSERT_TRUE(halvex::test::startDesktop(desktop, GetParam()));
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

  // What the screen shows at `at` (root coordinates).
  std::optional<std::uint32_t> rootPixel(QPoint at) {
    xcb_connection_t* c = probe.connection();
    auto* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), static_cast<std::int16_t>(at.x()),
                      static_cast<std::int16_t>(at.y()), 1, 1, ~0u),
        nullptr);
    std::optional<std::uint32_t> value;
    if (reply && xcb_get_image_data_length(reply) >= 4) {
      std::uint32_t pixel = 0;
      std::memcpy(&pixel, xcb_get_image_data(reply), 4);
      value = pixel & 0xFFFFFF;
    }
    std::free(reply);
    return value;
  }

  static QRgb centre(const QImage& image) {
    return image.pixel(image.width() / 2, image.height() / 2) & 0xFFFFFF;
  }

  // The picker on `sources`, as the program builds it; what it sends to the main client is added
  // to `sent`.
  std::unique_ptr<HXShareSelectWindowController> makePicker(std::vector<JsonValue>& sent) {
    ShareSelectServices services;
    services.sources = sources;
    services.screenCapture = [] { return nullptr; };
    services.sendMessageToMainApp = [&sent](const JsonValue& m) { sent.push_back(m); };
    services.sendJsonWithId33 = [&sent](const JsonValue& m) { sent.push_back(m); };
    services.canRecordScreen = [] { return true; };
    return std::make_unique<HXShareSelectWindowController>(std::move(services));
  }

  // Shows `picker` and gives it the main client's sources message (whether content sharing and
  // the whiteboard are disabled), as the main client does after a show; waits until it is on
  // screen.
  ::testing::AssertionResult showPicker(HXShareSelectWindowController& picker,
                                        bool whiteboardDisabled) {
    picker.showShareSelect();
    picker.recieveMessage({{"ActionTarget", 4},
                           {"ActionType", 13},
                           {"ActionKey", 218},
                           {"ActionValue", {false, whiteboardDisabled}}});
    if (waitUntil([&] { return probe.isViewable(pickerId(picker)); }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the picker never came on screen";
  }

  static xcb_window_t pickerId(const HXShareSelectWindowController& picker) {
    return static_cast<xcb_window_t>(picker.window()->winId());
  }

  // The picker's cell of the source `number`; null when it has none.
  static HXShareSelectCellView* cellOf(const HXShareSelectWindowController& picker,
                                       std::uint32_t number) {
    for (auto* cell : picker.gridView()->cells()) {
      if (cell->mTag() == number) return cell;
    }
    return nullptr;
  }

  // The colour the screen shows at `local` of the picker's `cell` (placed from the picker's
  // position on the server: under a window manager Qt's idea of it can lag behind a move of the
  // frame); none when it cannot be read.
  std::optional<std::uint32_t> shownAt(const HXShareSelectWindowController& picker,
                                       const QWidget& cell, QPoint local) {
    const auto at = probe.rootPosition(pickerId(picker), cell.mapTo(picker.window(), local));
    if (!at) return std::nullopt;
    const QImage pixel = desktop.grabRoot(QRect(*at, QSize(1, 1)));
    if (pixel.isNull()) return std::nullopt;
    return pixel.pixel(0, 0) & 0xFFFFFF;
  }

  static bool managed() { return GetParam().manager != WindowManagerKind::None; }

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
  const auto controller = makePicker(sent);
  ASSERT_TRUE(showPicker(*controller, false));
  HXShareSelectWindow* window = controller->window();

  // Above the other application's window, and the active window where a manager keeps one.
  const xcb_window_t picker = pickerId(*controller);
  EXPECT_TRUE(waitUntil([&] { return probe.isAbove(picker, red); }));
  if (managed()) {
    EXPECT_TRUE(waitUntil([&] { return probe.activeWindow() == picker; }));
  }

  for (auto* c : controller->gridView()->cells()) {
    ASSERT_NE(c->model()->pid, ::getpid()) << "the picker lists our own window";
  }
  HXShareSelectCellView* cell = cellOf(*controller, red);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !cell->cellImage().isNull(); })) << "no picture";
  EXPECT_EQ(centre(cell->cellImage()), kRed);
  // The display's picture came too.
  EXPECT_TRUE(waitUntil([&] { return !controller->gridView()->cells()[0]->cellImage().isNull(); }));

  ASSERT_TRUE(waitUntil([&] { return cell->isVisible(); }));
  // The screen shows the red picture where the user double-clicks: the picker is in front, also
  // of a focused full-screen application that hides the red window itself. Placed from the
  // picker's position on the server: under a window manager Qt's idea of it can lag behind a move
  // of the frame.
  const QPoint middle = cell->imageViewFrame().center();
  EXPECT_TRUE(waitUntil([&] { return shownAt(*controller, *cell, middle) == kRed; }))
      << "the screen shows " << std::hex << shownAt(*controller, *cell, middle).value_or(0);
  const auto at = probe.rootPosition(picker, cell->mapTo(window, middle));
  ASSERT_TRUE(at);
  probe.click(*at);
  probe.click(*at);
  ASSERT_TRUE(waitUntil([&] { return !sent.empty(); })) << "the double click was lost";
  EXPECT_EQ(desktop.applicationClicks(), 0) << "a click went through to the application";
  const JsonValue& value = sent.back()["ActionValue"];
  EXPECT_EQ(sent.back()["ActionType"], 46);
  EXPECT_EQ(value["SelectWhich"], "Application");
  const JsonValue model = JsonValue::parse(value["model"].get<std::string>());
  EXPECT_EQ(model["uniqueId"], red);
  EXPECT_EQ(model["title"], "Red notes");
  EXPECT_TRUE(waitUntil([&] { return !probe.isViewable(picker); }));
}

// Windows as toolkits make them: a client-side decorated one (its shadow margin is not part of
// the window), a frameless one (another desktop's type first), and icon lists whose large entry
// comes first or last.
TEST_P(ShareSourcesXTest, ToolkitWindowsAreListedAsTheUserSeesThem) {
  const std::uint32_t csd = helper.createWindow("Files", kRed, 500, 250, 500, 340, false, "csd");
  const std::uint32_t frameless =
      helper.createWindow("Frameless", kBlue, 100, 600, 200, 150, false, "frameless");
  const std::uint32_t bigFirst =
      helper.createWindow("Big first", 0x00FF00, 1100, 100, 120, 100, false, "icon512+16");
  const std::uint32_t smallFirst =
      helper.createWindow("Small first", 0x00FF00, 1100, 300, 120, 100, false, "icon16+512");
  ASSERT_TRUE(csd && frameless && bigFirst && smallFirst);
  ASSERT_TRUE(waitListed(csd) && waitListed(frameless) && waitListed(bigFirst) &&
              waitListed(smallFirst));

  // The visible rectangle: 24 pixels of shadow off each side.
  EXPECT_TRUE(waitUntil([&] { return listed(csd)->frame == QRect(524, 274, 452, 292); }))
      << listed(csd)->frame.x() << "," << listed(csd)->frame.y() << " "
      << listed(csd)->frame.width() << "x" << listed(csd)->frame.height();
  EXPECT_EQ(sources->windowFrame(csd), QRect(524, 274, 452, 292));
  EXPECT_EQ(listed(frameless)->type, "NORMAL");
  SourceListInputs inputs;
  inputs.contentEnable = true;
  const SourceLists lists = buildSourceLists(inputs, sources->displays(), sources->windows());
  EXPECT_TRUE(std::any_of(lists.cells.begin(), lists.cells.end(), [&](const CellModelPtr& m) {
    return m->uniqueId == frameless;
  })) << "the frameless window is offered";

  // Its picture is the body alone, opaque to the corners: no black where the shadow was.
  sources->holdRedirection();
  QImage picture;
  EXPECT_TRUE(waitUntil([&] {
    picture = sources->windowPicture(csd, {400, 268}, 32).picture;
    return !picture.isNull() && centre(picture) == kRed;
  }));
  ASSERT_FALSE(picture.isNull());
  EXPECT_NEAR(static_cast<double>(picture.width()) / picture.height(), 452.0 / 292.0, 0.02);
  for (const QPoint corner : {QPoint(0, 0), QPoint(picture.width() - 1, picture.height() - 1)}) {
    EXPECT_EQ(picture.pixel(corner), 0xFF000000u | kRed) << corner.x() << "," << corner.y();
  }
  sources->releaseRedirection();

  // Both icon lists give their small entry, and their large one for a larger wish.
  for (const std::uint32_t window : {bigFirst, smallFirst}) {
    const QImage small = sources->windowPicture(window, {400, 268}, 16).icon;
    ASSERT_FALSE(small.isNull()) << window;
    EXPECT_EQ(small.size(), QSize(16, 16));
    EXPECT_EQ(small.pixel(0, 0), 0xFF000010u);
    EXPECT_EQ(sources->windowPicture(window, {400, 268}, 32).icon.size(), QSize(512, 512));
  }
}

// The same window in the picker: its cell on screen shows the body to its edges, and sharing it
// sends the visible rectangle.
TEST_P(ShareSourcesXTest, PickerShowsAndSharesAClientSideDecoratedWindowWithoutItsShadow) {
  const std::uint32_t csd = helper.createWindow("Files", kRed, 500, 250, 500, 340, false, "csd");
  ASSERT_TRUE(waitListed(csd));
  std::vector<JsonValue> sent;
  const auto controller = makePicker(sent);
  ASSERT_TRUE(showPicker(*controller, true));
  HXShareSelectCellView* cell = cellOf(*controller, csd);
  ASSERT_NE(cell, nullptr);

  // The picture fitted in the cell's image view: 452 x 292 scaled into it, centred.
  const QRect area = cell->imageViewFrame();
  QSize fitted(452, 292);
  fitted.scale(area.size(), Qt::KeepAspectRatio);
  QRect shown(QPoint(), fitted);
  shown.moveCenter(area.center());
  const QRect inside = shown.adjusted(3, 3, -3, -3);
  const auto rootPixel = [&](QPoint local) { return shownAt(*controller, *cell, local); };
  const QPoint corners[] = {inside.topLeft(), inside.topRight(), inside.bottomLeft(),
                            inside.bottomRight()};
  EXPECT_TRUE(waitUntil([&] {
    return std::all_of(std::begin(corners), std::end(corners),
                       [&](QPoint p) { return rootPixel(p) == kRed; });
  })) << "a corner of the picture on screen is "
      << std::hex << rootPixel(inside.topLeft()).value_or(0);

  controller->_handlerCellDoubleClick(cell->model());
  ASSERT_TRUE(waitUntil([&] { return !sent.empty(); }));
  const JsonValue model = JsonValue::parse(sent.back()["ActionValue"]["model"].get<std::string>());
  EXPECT_EQ(model["bounds"], "{{524, 274}, {452, 292}}");
}

// The picker is on the desktop the user is on, not on every desktop, and goes along when the
// user switches to another one.
TEST_P(ShareSourcesXTest, PickerGoesWithTheUserToAnotherDesktop) {
  if (!managed()) GTEST_SKIP() << "desktops need a window manager";
  const auto desktops = probe.cardinal(probe.root(), "_NET_NUMBER_OF_DESKTOPS");
  ASSERT_TRUE(desktops && *desktops >= 2) << "openbox offers one desktop";
  const std::uint32_t red = helper.createWindow("Red notes", kRed, 40, 40, 300, 200);
  ASSERT_TRUE(waitListed(red));
  std::vector<JsonValue> sent;
  const auto controller = makePicker(sent);
  controller->showShareSelect();
  const xcb_window_t picker = pickerId(*controller);
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(picker); }));
  const std::uint32_t first = probe.cardinal(probe.root(), "_NET_CURRENT_DESKTOP").value_or(0);
  EXPECT_TRUE(waitUntil([&] { return probe.cardinal(picker, "_NET_WM_DESKTOP") == first; }))
      << "on every desktop: " << probe.cardinal(picker, "_NET_WM_DESKTOP").value_or(0);

  // The user switches, as a pager asks: the other application's window stays behind, the
  // picker comes along and is on screen there (its title bar's white on the root).
  const std::uint32_t second = first == 0 ? 1 : 0;
  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = probe.root();
  event.type = probe.atom("_NET_CURRENT_DESKTOP");
  event.data.data32[0] = second;
  xcb_send_event(probe.connection(), 0, probe.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(probe.connection());
  ASSERT_TRUE(waitUntil([&] { return !probe.isViewable(red); })) << "no desktop switch";
  EXPECT_TRUE(waitUntil([&] {
    return probe.cardinal(picker, "_NET_WM_DESKTOP") == second && probe.isViewable(picker);
  }));
  const auto title = probe.rootPosition(picker, QPoint(20, 10));
  ASSERT_TRUE(title);
  EXPECT_TRUE(waitUntil([&] {
    const QImage shown = desktop.grabRoot(QRect(*title, QSize(1, 1)));
    return !shown.isNull() && (shown.pixel(0, 0) & 0xFFFFFF) == 0xFFFFFF;
  }));
}

// Reads through the X provider, and runs `redirecting` once, right after the redirection of the
// windows for the pictures was asked for (what the server handles after it).
class RedirectWatch final : public halvex::platform::ShareSourceProvider {
 public:
  RedirectWatch(std::shared_ptr<ShareSourceProvider> sources, std::function<void()> then)
      : sources_(std::move(sources)), redirecting_(std::move(then)) {}
  std::vector<halvex::platform::DisplaySource> displays() override { return sources_->displays(); }
  std::vector<WindowSource> windows() override { return sources_->windows(); }
  std::optional<QRect> windowFrame(halvex::platform::WindowNumber number) override {
    return sources_->windowFrame(number);
  }
  QImage displayPicture(const QRect& frame, QSize maxSize) override {
    return sources_->displayPicture(frame, maxSize);
  }
  halvex::platform::WindowPicture windowPicture(halvex::platform::WindowNumber number,
                                                QSize maxSize, int iconSize) override {
    return sources_->windowPicture(number, maxSize, iconSize);
  }
  void holdRedirection() override {  // main thread
    sources_->holdRedirection();
    if (redirecting_) std::exchange(redirecting_, {})();
  }
  void releaseRedirection() override { sources_->releaseRedirection(); }

 private:
  std::shared_ptr<ShareSourceProvider> sources_;
  std::function<void()> redirecting_;
};

// The new grid is on screen before the pictures are read: the server then takes a while to
// redirect the windows and hand their contents over, and a grid painted later waits behind
// that. The sources message comes before the window system has shown the picker, or after.
TEST_P(ShareSourcesXTest, PickerGridIsOnScreenBeforeThePicturesAreRead) {
  if (GetParam().compositor) {
    GTEST_SKIP() << "a compositing manager puts what we sent on screen in its own time";
  }
  const std::uint32_t red = helper.createWindow("Red notes", kRed, 40, 40, 300, 200);
  ASSERT_TRUE(waitListed(red));
  for (const bool sourcesBeforeShown : {true, false}) {
    SCOPED_TRACE(sourcesBeforeShown ? "sources before the picker is on screen" : "after");
    HXShareSelectWindowController* picker = nullptr;
    std::optional<std::uint32_t> drawn;  // the red window's card, as the picker draws it
    std::optional<std::uint32_t> shown;  // and as the screen shows it then
    ShareSelectServices services;
    services.sources = std::make_shared<RedirectWatch>(sources, [&] {
      for (HXShareSelectCellView* cell : picker->gridView()->cells()) {
        if (cell->mTag() != red) continue;
        const QPoint card(4, 4);  // inside the cell's frame, outside its picture
        drawn = QColor(cell->grab(QRect(card, QSize(1, 1))).toImage().pixel(0, 0)).rgb() & 0xFFFFFF;
        shown = shownAt(*picker, *cell, card);
      }
    });
    services.screenCapture = [] { return nullptr; };
    services.sendMessageToMainApp = [](const JsonValue&) {};
    services.sendJsonWithId33 = [](const JsonValue&) {};
    services.canRecordScreen = [] { return true; };
    HXShareSelectWindowController controller(std::move(services));
    picker = &controller;
    controller.showShareSelect();
    const auto pickerId = static_cast<xcb_window_t>(controller.window()->winId());
    if (!sourcesBeforeShown) {
      ASSERT_TRUE(waitUntil([&] {
        return probe.isViewable(pickerId) && controller.window()->windowHandle()->isExposed();
      }));
    }
    controller.recieveMessage({{"ActionTarget", 4},
                               {"ActionType", 13},
                               {"ActionKey", 218},
                               {"ActionValue", {false, true}}});
    ASSERT_TRUE(waitUntil([&] { return drawn.has_value(); })) << "no redirection, or no cell";
    ASSERT_NE(*drawn, 0xF4F5F8u) << "the card is the grid's background";
    EXPECT_EQ(shown, drawn) << "the screen shows " << std::hex << shown.value_or(0);
  }
}

// Without a manager and under openbox, with and without compositing, and the realistic desktops:
// a focused full-screen application in front, under openbox and metacity.
std::vector<DesktopOptions> pickerDesktops() {
  std::vector<DesktopOptions> desktops;
  for (const bool manager : {false, true})
    for (const bool compositor : {false, true})
      desktops.push_back(halvex::test::openboxIf(manager, compositor));
  for (const DesktopOptions& desktop : halvex::test::realisticDesktops())
    desktops.push_back(desktop);
  return desktops;
}

INSTANTIATE_TEST_SUITE_P(X, ShareSourcesXTest, ::testing::ValuesIn(pickerDesktops()),
                         [](const auto& info) { return halvex::test::describe(info.param); });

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

namespace {

// Two monitors side by side, the focused full-screen application on the second, where the user
// is.
class PickerTwoMonitorsXTest : public ::testing::TestWithParam<halvex::test::WindowManagerKind> {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(probe.connected());
    halvex::test::DesktopOptions options;
    options.manager = GetParam();
    options.monitors = 2;
    options.fullScreenApplication = true;
    options.applicationMonitor = 1;
    ASSERT_TRUE(halvex::test::startDesktop(desktop, options));
  }

  halvex::test::Desktop desktop;
  halvex::test::X11Probe probe;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(X, PickerTwoMonitorsXTest,
                         ::testing::Values(halvex::test::WindowManagerKind::Openbox,
                                           halvex::test::WindowManagerKind::Metacity),
                         [](const auto& info) {
                           return info.param == halvex::test::WindowManagerKind::Openbox
                                      ? "openbox"
                                      : "metacity";
                         });

// The picker opens on the monitor of the active window: all of it on the second monitor, and
// what it paints is what the root shows there.
TEST_P(PickerTwoMonitorsXTest, OpensOnTheMonitorOfTheActiveWindow) {
  ShareSelectServices services;
  services.sources = halvex::platform::makeShareSourceProvider();
  services.screenCapture = [] { return nullptr; };
  services.sendMessageToMainApp = [](const JsonValue&) {};
  services.sendJsonWithId33 = [](const JsonValue&) {};
  services.canRecordScreen = [] { return true; };
  HXShareSelectWindowController controller(std::move(services));
  controller.showShareSelect();
  HXShareSelectWindow* window = controller.window();
  const auto pickerId = static_cast<xcb_window_t>(window->winId());
  ASSERT_TRUE(waitUntil([&] { return probe.isViewable(pickerId); }));

  const QRect second = desktop.monitor(1);
  const auto onRoot = [&] {
    const auto topLeft = probe.rootPosition(pickerId, {});
    return topLeft ? QRect(*topLeft, window->size()) : QRect();
  };
  EXPECT_TRUE(waitUntil([&] { return second.contains(onRoot()); }))
      << "the picker is at " << onRoot().x() << "," << onRoot().y() << " " << onRoot().width()
      << "x" << onRoot().height();
  // A point of its background, away from the cells: the root shows the picker's own pixel there.
  const QPoint local(8, window->height() - 8);
  const QColor painted = QColor(window->grab(QRect(local, QSize(1, 1))).toImage().pixel(0, 0));
  ASSERT_NE(painted, desktop.applicationColour());
  EXPECT_TRUE(waitUntil([&] {
    const QColor shown =
        QColor(desktop.grabRoot(QRect(onRoot().topLeft() + local, QSize(1, 1))).pixel(0, 0));
    return shown == painted;
  })) << "the root does not show the picker's "
      << painted.name().toStdString();
}
