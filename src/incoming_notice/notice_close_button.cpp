#include "incoming_notice/notice_close_button.h"

#include <QEnterEvent>
#include <QPainter>

#include "incoming_notice/notice_layout.h"
#include "shell/bundle/bundle.h"

using halvex::incoming_notice::NoticeMetrics;

HXNoticeCloseButton::HXNoticeCloseButton(QWidget* parent) : QAbstractButton(parent) {
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  setAccessibleName(QStringLiteral("close"));
  resize(sizeHint());
}

QSize HXNoticeCloseButton::sizeHint() const {
  return QSizeF(NoticeMetrics::kCloseSide, NoticeMetrics::kCloseSide).toSize();
}

HXNoticeCloseButton::Look HXNoticeCloseButton::look() const {
  if (forcedHover_ || pointerInside_) return Look::Hover;
  // A window that was never shown counts as active: the pictures of the notice show it so.
  const QWidget* top = window();
  if (top && top->isVisible() && !top->isActiveWindow()) return Look::Inactive;
  return Look::Normal;
}

void HXNoticeCloseButton::setForcedHover(bool forced) {
  forcedHover_ = forced;
  update();
}

void HXNoticeCloseButton::enterEvent(QEnterEvent* event) {
  pointerInside_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void HXNoticeCloseButton::leaveEvent(QEvent* event) {
  pointerInside_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

bool HXNoticeCloseButton::event(QEvent* event) {
  // Becoming and resigning the active window changes the look. Qt sends ActivationChange to the
  // top-level widget only; its children (this button) get WindowActivate and WindowDeactivate.
  if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate ||
      event->type() == QEvent::ActivationChange) {
    update();
  }
  return QAbstractButton::event(event);
}

void HXNoticeCloseButton::paintEvent(QPaintEvent*) {
  const char* name = "notice_close_normal";
  switch (look()) {
    case Look::Hover:
      name = "notice_close_hover";
      break;
    case Look::Inactive:
      name = "notice_close_inactive";
      break;
    case Look::Normal:
      break;
  }
  const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  const QPixmap image = halvex::bundle::imageNamed(QString::fromLatin1(name), ratio);
  if (image.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
}
