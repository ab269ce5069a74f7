#include "app/main_window_controller.h"

#include "platform/window/platform_window.h"

using namespace halvex::platform;

MainWindowController::~MainWindowController() = default;

QWidget* MainWindowController::window() {
  if (!window_) {
    window_ = std::make_unique<QWidget>();
    windowDidLoad();
  }
  return window_.get();
}

void MainWindowController::windowDidLoad() {
  WindowOptions options;
  options.level = levelValue(WindowLevel::ContentBar);
  options.spaces = Spaces::AllSpaces;
  options.transparent = true;
  options.movableByBackground = true;
  PlatformWindow* platformWindow = PlatformWindow::attach(window_.get(), options);
  // Fully transparent white: nothing of the window is ever seen.
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, QColor(255, 255, 255, 0));
  window_->setPalette(palette);
  platformWindow->orderOut();
}
