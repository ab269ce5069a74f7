#include "shell/keys/hx_key_event_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>

#include "platform/keys/key_state_source.h"

namespace halvex::shell {

namespace {

// The widget that owns the keyboard in the window the event was sent to.
QWidget* focusWidgetOfEventWindow(QObject* receiver) {
  if (auto* widget = qobject_cast<QWidget*>(receiver)) return widget->window()->focusWidget();
  if (auto* window = qobject_cast<QWindow*>(receiver)) {
    for (QWidget* topLevel : QApplication::topLevelWidgets()) {
      if (topLevel->windowHandle() == window) return topLevel->focusWidget();
    }
    return nullptr;
  }
  return QApplication::focusWidget();
}

}  // namespace

std::optional<int> qtKeyForOriginalKeyCode(std::uint16_t keyCode) {
  if (keyCode == platform::kOriginalKeyCodeSpace) return Qt::Key_Space;
  return std::nullopt;
}

bool isTextEntryWidget(const QWidget* widget) {
  if (!widget || widget->focusPolicy() == Qt::NoFocus || !widget->isVisible() ||
      widget->width() <= 0 || widget->height() <= 0) {
    return false;
  }
  return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
         qobject_cast<const QPlainTextEdit*>(widget) ||
         widget->testAttribute(Qt::WA_InputMethodEnabled);
}

HXKeyEventFilter::HXKeyEventFilter(std::optional<int> watchedQtKey, std::atomic<bool>& stopMoniror)
    : watchedQtKey_(watchedQtKey), stopMoniror_(stopMoniror) {}

bool HXKeyEventFilter::eventFilter(QObject* receiver, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  if (isTextEntryWidget(focusWidgetOfEventWindow(receiver))) {
    stopMoniror_ = true;
    return false;
  }
  stopMoniror_ = false;
  return watchedQtKey_ && static_cast<QKeyEvent*>(event)->key() == *watchedQtKey_;
}

}  // namespace halvex::shell
