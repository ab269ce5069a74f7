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

namespace {

using Hidden = std::vector<QPointer<QWidget>>;

// Veils our windows above the level that show now; false when there were none. They stay mapped:
// ordered out, a window manager would give the focus and the top of the stack to the application
// beneath (a full-screen one would then cover even the annotation cover).
bool hideWindowsAbove(int highestLevelShown, Hidden& hidden) {
  bool any = false;
  for (platform::PlatformWindow* window : platform::PlatformWindow::all()) {
    if (window->level() > highestLevelShown && window->isVisible() && !window->isVeiled()) {
      hidden.emplace_back(window->widget());
      window->setVeiled(true);
      any = true;
    }
  }
  return any;
}

// A window of ours may be shown during the pause (the toolbar, shown by a message): it is hidden
// too and the pause starts again, a few times at most.
constexpr int kMaxPauses = 4;

void grabAfterPause(const QRect& qtRect, int highestLevelShown, Hidden hidden, int pauses,
                    std::function<void(QImage)> done) {
  platform::RunLoop::postAfter(
      kRepaintPause, [=, hidden = std::move(hidden), done = std::move(done)]() mutable {
        if (pauses + 1 < kMaxPauses && hideWindowsAbove(highestLevelShown, hidden)) {
          grabAfterPause(qtRect, highestLevelShown, std::move(hidden), pauses + 1, std::move(done));
          return;
        }
        QImage picture = readScreen(qtRect);
        for (const QPointer<QWidget>& widget : hidden) {
          if (widget == nullptr) continue;
          if (platform::PlatformWindow* window = platform::PlatformWindow::of(widget))
            window->setVeiled(false);
        }
        done(std::move(picture));
      });
}

}  // namespace

void grabScreenBeneathOurWindows(const QRect& qtRect, int highestLevelShown,
                                 std::function<void(QImage)> done) {
  Hidden hidden;
  hideWindowsAbove(highestLevelShown, hidden);
  grabAfterPause(qtRect, highestLevelShown, std::move(hidden), 0, std::move(done));
}

}  // namespace halvex::annotation
