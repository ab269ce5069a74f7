#include "content_bar/content_bar_edge_strip.h"

#include <QCursor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
const QColor kDark(36, 41, 54);  // the control row's colour
}

ContentBarEdgeStrip::ContentBarEdgeStrip(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("edgeStrip"));
  setMouseTracking(true);
}

void ContentBarEdgeStrip::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  const QPoint pointer = QCursor::pos();
  appearedUnderPointer_ = rect().contains(mapFromGlobal(pointer));
  pointerAtAppearance_ = pointer;
}

void ContentBarEdgeStrip::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  // Qt (and the X server, when a shape changes under the pointer) report an entry also for a strip
  // that appeared under a resting pointer; that one waits for a move.
  if (!appearedUnderPointer_) arrived();
}

void ContentBarEdgeStrip::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  appearedUnderPointer_ = false;
}

void ContentBarEdgeStrip::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  if (appearedUnderPointer_ && event->globalPosition().toPoint() == pointerAtAppearance_) return;
  appearedUnderPointer_ = false;
  arrived();
}

void ContentBarEdgeStrip::arrived() {
  if (onPointerArrived) onPointerArrived();
}

void ContentBarEdgeStrip::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kDark); }
