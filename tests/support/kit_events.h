#pragma once

// Pointer, key and accessibility input for a control, sent straight to it (no window needed).
#include <QWidget>

namespace halvex::test {

void pointerEnter(QWidget* control);
void pointerLeave(QWidget* control);
void pressAt(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton);
// Motion with the left button held (a drag).
void dragTo(QWidget* control, QPoint to);
void releaseAt(QWidget* control, QPoint at, Qt::MouseButton button = Qt::LeftButton);
void clickAt(QWidget* control, QPoint at);
void keyClick(QWidget* control, Qt::Key key);
// Runs the accessibility "press" action; false when the control offers none.
bool accessibilityPress(QWidget* control);
// Lets deferred work (clicks on a later turn) run.
void drainEvents();

}  // namespace halvex::test
