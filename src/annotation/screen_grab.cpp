#include "annotation/screen_grab.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <vector>

#include "platform/runloop/run_loop.h"
#include "platform/window/platform_window.h"

namespace halvex::annotation {
namespace {

// Long enough for the windows beneath to repaint what our windows covered (and a compositor to
// show it), short enough not to be noticed as more than a flicker.
constexpr auto kRepaintPause = std::chrono::milliseconds(200);

QImage readScreen(const QRect& qtRect) {
  QScreen* screen = QGuiApplication::screenAt(qtRect.center());
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr || qtRect.isEmpty()) return QImage();
  // Window 0 is the root window: what the screen shows, every application's windows included.
  const QRect local = qtRect.translated(-screen->geometry().topLeft());
  const QPixmap picture =
      screen->grabWindow(0, local.x(), local.y(), local.width(), local.height());
  return picture.toImage();
}

}  // namespace

void grabScreenBeneathOurWindows(const QRect& qtRect, int highestLevelShown,
                                 std::function<void(QImage)> done) {
  std::vector<QPointer<QWidget>> hidden;
  for (platform::PlatformWindow* window : platform::PlatformWindow::all()) {
    if (window->level() > highestLevelShown && window->isVisible()) {
      hidden.emplace_back(window->widget());
      window->orderOut();
    }
  }
  platform::RunLoop::postAfter(kRepaintPause, [qtRect, hidden, done = std::move(done)] {
    QImage picture = readScreen(qtRect);
    for (const QPointer<QWidget>& widget : hidden) {
      if (widget == nullptr) continue;
      if (platform::PlatformWindow* window = platform::PlatformWindow::of(widget))
        window->orderFront();
    }
    done(std::move(picture));
  });
}

}  // namespace halvex::annotation
