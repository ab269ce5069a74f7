#include "support/desktop.h"

#include <xcb/xcb.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/x11/xcb_reply.h"
#include "support/child_process.h"
#include "support/randr_monitors.h"
#include "support/test_env.h"

namespace halvex::test {

namespace {

// A colour no widget of ours paints, so that its pixels are the application's.
constexpr QRgb kApplicationColour = 0x2e8b57;
constexpr char kPressesProperty[] = "_HALVEX_TEST_BUTTON_PRESSES";
// Limits of the waits of a start; each ends as soon as its condition holds. Generous, for a
// machine busy with other builds: a healthy desktop starts in a few hundred milliseconds.
constexpr int kStartLimitMs = 10'000;

// xcb replies are malloc-allocated; the platform layer's deleter frees them.
using Free = platform::x11::FreeDeleter;

}  // namespace

std::vector<DesktopOptions> realisticDesktops() {
  std::vector<DesktopOptions> desktops;
  for (WindowManagerKind manager : {WindowManagerKind::Openbox, WindowManagerKind::Metacity}) {
    for (bool compositor : {false, true}) {
      DesktopOptions options;
      options.manager = manager;
      options.compositor = compositor;
      options.fullScreenApplication = true;
      desktops.push_back(options);
    }
  }
  return desktops;
}

std::vector<DesktopOptions> realisticDesktopsAndTwoMonitors() {
  std::vector<DesktopOptions> desktops = realisticDesktops();
  for (WindowManagerKind manager : {WindowManagerKind::Openbox, WindowManagerKind::Metacity}) {
    for (int applicationMonitor : {0, 1}) {
      DesktopOptions options;
      options.manager = manager;
      options.monitors = 2;
      options.fullScreenApplication = true;
      options.applicationMonitor = applicationMonitor;
      desktops.push_back(options);
    }
  }
  return desktops;
}

std::string describe(const DesktopOptions& options) {
  std::string name = describe(options.manager);
  name += options.compositor ? "_composite" : "_plain";
  if (options.monitors > 1) name += "_twomonitors";
  if (options.fullScreenApplication) {
    name += "_fullscreen";
    if (options.applicationMonitor > 0) name += "_onsecond";
  }
  return name;
}

void PrintTo(const DesktopOptions& options, std::ostream* os) { *os << describe(options); }

::testing::AssertionResult startDesktop(Desktop& desktop, const DesktopOptions& options) {
  const std::string problem = desktop.start(options);
  if (problem.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the desktop " << describe(options) << " did not start: " << problem;
}

bool waitFor(const std::function<bool()>& done, int limitMs) {
  return waitUntil(done, std::chrono::milliseconds(limitMs));
}

Desktop::~Desktop() {
  if (application_.state() != QProcess::NotRunning) {
    application_.kill();
    application_.waitForFinished(3000);
  }
  compositor_.stop(probe_);
  manager_.stop(probe_);
  // A binary run by hand runs all its tests on one server: the next finds it as it was.
  if (options_.monitors > 1 && probe_.connected()) {
    layOutMonitors(probe_.connection(), probe_.root(), 1);
    waitUntil([] { return QGuiApplication::screens().size() == 1; }, std::chrono::seconds(2));
  }
}

std::string Desktop::start(const DesktopOptions& options) {
  options_ = options;
  if (!probe_.connected()) return "no X server";
  if (options.monitors < 1 || options.monitors > kMaxMonitors) return "1 or 2 monitors";
  if (options.applicationMonitor < 0 || options.applicationMonitor >= options.monitors) {
    return "the application's monitor is not one of the desktop's";
  }
  if (options.monitors > 1) {
    const std::string problem =
        layOutMonitors(probe_.connection(), probe_.root(), options.monitors);
    if (!problem.empty()) return problem;
    if (!waitFor([&] { return QGuiApplication::screens().size() == options.monitors; },
                 kStartLimitMs)) {
      return "Qt did not see the " + std::to_string(options.monitors) + " monitors";
    }
  }
  const bool managerComposites = options.manager == WindowManagerKind::Metacity;
  if (std::string problem =
          manager_.start(probe_, options.manager, options.compositor && managerComposites);
      !problem.empty()) {
    return problem;
  }
  if (options.compositor && !managerComposites) {
    if (std::string problem = compositor_.start(probe_); !problem.empty()) return problem;
  }
  if (options.fullScreenApplication) return startApplication();
  return {};
}

std::string Desktop::restartWindowManager() {
  manager_.stop(probe_);
  return manager_.start(probe_, options_.manager,
                        options_.compositor && options_.manager == WindowManagerKind::Metacity);
}

QColor Desktop::applicationColour() const { return QColor::fromRgb(kApplicationColour); }

QRect Desktop::monitor(int index) const { return monitorRect(index); }

std::string Desktop::startApplication() {
  const QRect area = monitor(options_.applicationMonitor);
  application_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  killWithTestProcess(application_);
  application_.start(
      HALVEX_DESKTOP_APPLICATION,
      {QString::number(area.x()), QString::number(area.y()), QString::number(area.width()),
       QString::number(area.height()), QString::number(kApplicationColour, 16), "fullscreen"});
  if (!application_.waitForStarted(5000)) {
    return "the test application did not start: " + application_.errorString().toStdString();
  }
  if (!waitFor(
          [&] {
            return application_.canReadLine() || application_.state() == QProcess::NotRunning;
          },
          kStartLimitMs)) {
    return "the test application named no window";
  }
  bool parsed = false;
  applicationWindow_ = application_.readLine().trimmed().toUInt(&parsed);
  if (!parsed || !applicationWindow_) return "the test application exited before its window showed";

  const bool managed = options_.manager != WindowManagerKind::None;
  if (!waitFor([&] { return probe_.isViewable(applicationWindow_); }, kStartLimitMs)) {
    return "the application's window was not mapped";
  }
  if (managed) {
    if (!waitFor([&] { return applicationFullScreen(); }, kStartLimitMs)) {
      return "the window manager did not put the application full screen";
    }
    fullScreenTopLevel_ = probe_.topLevelOf(applicationWindow_);
  } else {
    // Nobody hands out the focus: it takes it, as a lone client would.
    xcb_set_input_focus(probe_.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, applicationWindow_,
                        XCB_CURRENT_TIME);
    xcb_flush(probe_.connection());
  }
  if (!waitFor([&] { return applicationActive(); }, managed ? 1000 : kStartLimitMs)) {
    // A manager that keeps a new window from taking the focus still activates it for a pager.
    activateApplication();
    if (!applicationActive()) return "the application is not active";
  }
  const QRgb wanted = kApplicationColour;
  const QRect middle(area.center() - QPoint(8, 8), QSize(16, 16));
  if (!waitFor(
          [&] {
            const QImage shown = grabRoot(middle);
            if (shown.isNull()) return false;
            for (int y = 0; y < shown.height(); ++y) {
              for (int x = 0; x < shown.width(); ++x) {
                if ((shown.pixel(x, y) & 0xffffff) != wanted) return false;
              }
            }
            return true;
          },
          kStartLimitMs)) {
    return "the application's colour is not on the screen";
  }
  return {};
}

bool Desktop::applicationFullScreen() {
  if (!probe_.hasAtom(applicationWindow_, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN"))
    return false;
  const QRect area = monitor(options_.applicationMonitor);
  std::unique_ptr<xcb_get_geometry_reply_t, Free> geometry(xcb_get_geometry_reply(
      probe_.connection(), xcb_get_geometry(probe_.connection(), applicationWindow_), nullptr));
  return geometry && geometry->width == area.width() && geometry->height == area.height() &&
         probe_.rootPosition(applicationWindow_, {0, 0}) == area.topLeft();
}

void Desktop::setApplicationFullScreen(bool fullScreen) {
  if (!applicationWindow_) return;
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = applicationWindow_;
  message.type = probe_.atom("_NET_WM_STATE");
  message.data.data32[0] = fullScreen ? 1 : 0;  // _NET_WM_STATE_ADD or _REMOVE
  message.data.data32[1] = probe_.atom("_NET_WM_STATE_FULLSCREEN");
  message.data.data32[3] = 1;  // from the application itself
  xcb_send_event(probe_.connection(), 0, probe_.root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(probe_.connection());
  if (options_.manager == WindowManagerKind::None) return;
  // metacity takes the frame off a full-screen window some time after the state and the size
  // are set; the reparenting unmaps the window, and the focus falls back to the root. The toggle
  // is over once the window sits in the same top-level window as when it first went full screen.
  waitFor([&] {
    return probe_.hasAtom(applicationWindow_, "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN") ==
               fullScreen &&
           (!fullScreen || (applicationFullScreen() &&
                            probe_.topLevelOf(applicationWindow_) == fullScreenTopLevel_));
  });
}

void Desktop::activateApplication() {
  if (!applicationWindow_) return;
  if (options_.manager == WindowManagerKind::None) {
    xcb_set_input_focus(probe_.connection(), XCB_INPUT_FOCUS_POINTER_ROOT, applicationWindow_,
                        XCB_CURRENT_TIME);
    xcb_flush(probe_.connection());
  } else {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = applicationWindow_;
    message.type = probe_.atom("_NET_ACTIVE_WINDOW");
    message.data.data32[0] = 2;  // from a pager: managers honour it whatever the focus rules
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(probe_.connection(), 0, probe_.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(probe_.connection());
  }
  // The application may still be active from before while the manager has not yet read the
  // request: it counts as activated once it has stayed active for a moment.
  QElapsedTimer activeFor;
  waitFor([&] {
    if (!applicationActive()) {
      activeFor.invalidate();
      return false;
    }
    if (!activeFor.isValid()) activeFor.start();
    return activeFor.elapsed() >= 250;
  });
}

bool Desktop::applicationActive() {
  if (!applicationWindow_ || probe_.inputFocus() != applicationWindow_) return false;
  return options_.manager == WindowManagerKind::None ||
         probe_.activeWindow() == std::optional<xcb_window_t>(applicationWindow_);
}

int Desktop::applicationClicks() {
  if (!applicationWindow_) return 0;
  return static_cast<int>(probe_.cardinal(applicationWindow_, kPressesProperty).value_or(0));
}

QImage Desktop::grabRoot(const QRect& rect) {
  if (!probe_.connected() || rect.isEmpty()) return {};
  xcb_connection_t* connection = probe_.connection();
  std::unique_ptr<xcb_get_image_reply_t, Free> reply(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, probe_.root(),
                    static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
                    static_cast<std::uint16_t>(rect.width()),
                    static_cast<std::uint16_t>(rect.height()), ~0u),
      nullptr));
  // Depth 24 comes as 32 bits a pixel, which is QImage's RGB32 on this byte order.
  if (!reply || reply->depth != 24) return {};
  const auto length = static_cast<std::size_t>(xcb_get_image_data_length(reply.get()));
  if (length < static_cast<std::size_t>(rect.width()) * rect.height() * 4) return {};
  QImage image(rect.size(), QImage::Format_RGB32);
  const std::uint8_t* data = xcb_get_image_data(reply.get());
  const auto rowBytes = static_cast<std::size_t>(rect.width()) * 4;
  for (int y = 0; y < rect.height(); ++y) {
    std::memcpy(image.scanLine(y), data + static_cast<std::size_t>(y) * rowBytes, rowBytes);
  }
  return image;
}

QColor Desktop::rootPixel(QPoint at) {
  const QImage pixel = grabRoot(QRect(at, QSize(1, 1)));
  return pixel.isNull() ? QColor() : QColor(pixel.pixel(0, 0));
}

}  // namespace halvex::test
