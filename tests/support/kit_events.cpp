#include "support/kit_events.h"

#include <QAccessible>
#include <QApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace halvex::test {

namespace {
void sendMouse(QWidget* control, QEvent::Type type, QPoint at, Qt::MouseButton button,
               Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), QPointF(control->mapToGlobal(at)), button, buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(control, &event);
}
}  // namespace

void pointerEnter(QWidget* control) {
  const QPointF at(control->width() / 2.0, control->height() / 2.0);
  QEnterEvent enter(at, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &enter);
}

void pointerLeave(QWidget* control) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(control, &leave);
}

void pressAt(QWidget* control, QPoint at, Qt::MouseButton button) {
  sendMouse(control, QEvent::MouseButtonPress, at, button, button);
}

void dragTo(QWidget* control, QPoint to) {
  sendMouse(control, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
}

void releaseAt(QWidget* control, QPoint at, Qt::MouseButton button) {
  sendMouse(control, QEvent::MouseButtonRelease, at, button, Qt::NoButton);
}

void clickAt(QWidget* control, QPoint at) {
  pressAt(control, at);
  releaseAt(control, at);
}

void keyClick(QWidget* control, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(control, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(control, &release);
}

bool accessibilityPress(QWidget* control) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  if (!iface || !iface->actionInterface()) return false;
  const QString press = QAccessibleActionInterface::pressAction();
  if (!iface->actionInterface()->actionNames().contains(press)) return false;
  iface->actionInterface()->doAction(press);
  return true;
}

void drainEvents() {
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace halvex::test
