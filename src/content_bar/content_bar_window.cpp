#include "content_bar/content_bar_window.h"

#include <QEvent>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "platform/log/system_log.h"
#include "platform/window/platform_window.h"
#include "shell/log/ui_log.h"
#include "shell/message/value_readers.h"

using halvex::platform::PlatformWindow;
using halvex::platform::ScreenList;

ContentBarWindow::ContentBarWindow() : QWidget(nullptr), view_(new ContentBarView(this)) {
  setObjectName(QStringLiteral("ContentBarWindow"));
  setAttribute(Qt::WA_TranslucentBackground);
  // Showing the bar never takes the focus, so its window is not the active one until the user
  // clicks it: without this Qt would show no tooltip on it (the lock icon's).
  setAttribute(Qt::WA_AlwaysShowToolTips);
  view_->setGeometry(rect());
}

void ContentBarWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  view_->setGeometry(rect());
}

bool ContentBarWindow::eventFilter(QObject* watched, QEvent* event) {
  // Watches the window after the background drag was installed, so it sees presses first and
  // lets them go on to the drag.
  if (watched == this &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
    if (onBackgroundPress) onBackgroundPress();
  }
  return false;
}

// --- The controller's window handling ---

QWidget* ContentBarController::window() const { return window_.get(); }

void ContentBarController::_updateWindowPosition() {
  // The main display is the primary one (where the system's menus and panels live).
  const auto main = ScreenList::instance().primary();
  UILogImpl("UI", UILogLevelInfo, "updateWindowPosition screenFrame:{}",
            halvex::message::rectToText(main.frame));
  if (main.frame.isEmpty()) return;
  coveredScreen_ = main.displayId;
  lastScreenSize_ = main.frame.size();
  platform_->setFrame(main.frame);
}

QPointF ContentBarController::homeOrigin() const {
  if (auto screen = ScreenList::instance().screenWithId(coveredScreen_))
    return screen->frame.topLeft();
  return ScreenList::instance().primary().frame.topLeft();
}

void ContentBarController::_resetFrameToNormal() {
  // At the origin of the screen the window covers: another screen's size never lands at the main
  // display's origin.
  const QPointF home = homeOrigin();
  if (platform_->frame().topLeft() != home) platform_->setFrameOrigin(home);
}

void ContentBarController::windowDidMove() {
  const QRectF frame = platform_->frame();
  halvex::platform::systemLog("----2233232------" + halvex::message::rectToText(frame));
  placement_.windowDidMove(frame.topLeft() - homeOrigin());
}

void ContentBarController::windowDidChangeScreen() {
  // The window follows the screen it is now on (dragged there, or its screen went away).
  const QRectF frame = platform_->frame();
  auto screen = ScreenList::instance().screenContaining(frame.center());
  if (!screen) return;
  coveredScreen_ = screen->displayId;
  const QSizeF size = screen->frame.size();
  if (size == lastScreenSize_) return;
  lastScreenSize_ = size;
  if (!size.isEmpty()) platform_->setFrame(screen->frame);
  relayout();
}

void ContentBarController::screensChanged() {
  // A resolution change of the covered screen refits the window; a covered screen that went away
  // hands the window to the main display. Either way the bar stays on screen and reachable.
  auto screen = ScreenList::instance().screenWithId(coveredScreen_);
  if (!screen) screen = ScreenList::instance().primary();
  if (screen->frame.isEmpty()) return;
  coveredScreen_ = screen->displayId;
  lastScreenSize_ = screen->frame.size();
  if (platform_->frame() != screen->frame) platform_->setFrame(screen->frame);
  relayout();
}

void ContentBarController::setWindowFrame(const QRectF& frame) {
  if (!halvex::message::isUsableFrame(frame)) return;
  platform_->setFrame(frame);
}

void ContentBarController::relayout() {
  // The view follows the window at once (a hidden window gets its resize event only when shown).
  if (view_->geometry() != window_->rect()) view_->setGeometry(window_->rect());
  view_->constraints.contentBarPaddingTop = placement_.topDistance();
  view_->relayout();
  updateWindowRegions();
}

void ContentBarController::updateWindowRegions() {
  const QRegion region = view_->visibleRegion();
  if (region.isEmpty()) {
    // Nothing is on screen (a window too small to hold even the top-edge strip). An empty shape
    // reads as "unshaped" to the window system (the whole display would turn black without a
    // compositor, or take every click), so the window goes out of sight instead.
    if (platform_->isVisible()) platform_->orderOut();
    return;
  }
  platform_->setInputRegion(region);
  platform_->setVisibleShape(region);
  if (shown_ && !platform_->isVisible()) platform_->orderFront();
}

void ContentBarController::setMoreMenuHidden(bool hidden) {
  view_->moreViews->setHidden(hidden);
  // The more button's badge shows only while the menu is closed.
  view_->moreChatTagView->setHidden(!hidden);
  updateWindowRegions();
}
