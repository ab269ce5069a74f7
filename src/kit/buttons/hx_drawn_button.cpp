#include "kit/buttons/hx_drawn_button.h"

#include <QFontMetricsF>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include "platform/view/deferred_action.h"
#include "platform/view/hover_region.h"
#include "platform/view/implicit_animation.h"
#include "platform/view/system_font.h"
#include "platform/view/view_layer.h"

namespace hp = halvex::platform;

HXDrawnButton::HXDrawnButton(QWidget* parent, qreal restingAlpha)
    : QWidget(parent), restingAlpha_(restingAlpha) {
  installAccessibility();
  hp::setViewAlpha(this, restingAlpha_);
  hover_ = new hp::HoverRegion(this, {[this] { entered(); }, [this] { exited(); }, {}});
}

void HXDrawnButton::setBackgroundColor(const QColor& color) {
  if (color == backgroundColor_ && color.isValid() == backgroundColor_.isValid()) return;
  backgroundColor_ = color;
  update();
}

QColor HXDrawnButton::effectBackgroundColor() const {
  if (forceResetBGColor_) return backgroundColor_;
  if (mouseIn_) return hoverFill();
  return backgroundColor_;
}

void HXDrawnButton::resetLook() {
  forceResetBGColor_ = true;
  hp::animateViewAlpha(this, restingAlpha_);
  update();
}

void HXDrawnButton::entered() {
  if (ignoresPointer()) return;
  mouseIn_ = true;
  forceResetBGColor_ = false;
  hp::animateViewAlpha(this, 1.0);
  update();
  pointerEntered();
}

void HXDrawnButton::exited() {
  if (ignoresPointer()) return;
  mouseIn_ = false;
  hp::animateViewAlpha(this, restingAlpha_);
  update();
}

void HXDrawnButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (ignoresPointer()) return;
  mouseDown_ = true;
  update();
}

void HXDrawnButton::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !mouseDown_) return;
  mouseDown_ = false;
  resetLook();
  // Released outside (the hover region follows a drag out), or disabled since the press: no act.
  if (!mouseIn_ || ignoresPointer() || !isEnabled()) return;
  hp::performAfterDelay(this, [this] { emit clicked(); });
}

bool HXDrawnButton::accessibilityPress() {
  if (ignoresPointer() || !isEnabled()) return false;
  hp::performAfterDelay(this, [this] { emit clicked(); });
  return true;
}

void HXDrawnButton::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // A menu row shows its resting fill when the menu opens again.
  resetLook();
}

void HXDrawnButton::changeEvent(QEvent* event) {
  // Qt stops delivering the release to a widget disabled during the press: forget the press.
  if (event->type() == QEvent::EnabledChange && !isEnabled()) mouseDown_ = false;
  QWidget::changeEvent(event);
}

QPainterPath HXDrawnButton::cornerPath(bool bottomLeft, bool bottomRight, bool topRight,
                                       bool topLeft) const {
  const QRectF b = rect();
  const qreal r = kCornerRadius;
  QPainterPath path;
  // Qt's y grows downwards: the bottom edge is b.bottom().
  const QPointF bl = b.bottomLeft(), br = b.bottomRight(), tr = b.topRight(), tl = b.topLeft();
  path.moveTo(bottomLeft ? QPointF(bl.x() + r, bl.y()) : bl);
  auto corner = [&](bool rounded, QPointF at, QPointF before, QPointF after) {
    if (!rounded) {
      path.lineTo(at);
      return;
    }
    path.lineTo(before);
    path.cubicTo(at, at, after);
  };
  corner(bottomRight, br, {br.x() - r, br.y()}, {br.x(), br.y() - r});
  corner(topRight, tr, {tr.x(), tr.y() + r}, {tr.x() - r, tr.y()});
  corner(topLeft, tl, {tl.x() + r, tl.y()}, {tl.x(), tl.y() + r});
  corner(bottomLeft, bl, {bl.x(), bl.y() - r}, {bl.x() + r, bl.y()});
  return path;
}

void HXDrawnButton::paintEvent(QPaintEvent*) {
  // Everything is drawn into the control's own buffer first, so the sign's cut-out removes the
  // control's fill only, never what the window drew behind the control.
  const qreal ratio = devicePixelRatioF();
  QImage buffer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  buffer.setDevicePixelRatio(ratio);
  buffer.fill(Qt::transparent);
  {
    QPainter p(&buffer);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor fill = effectBackgroundColor();
    if (fill.isValid()) p.fillPath(outline(), fill);

    const QFont font = hp::systemFont(textFontSize_);
    const QFontMetricsF metrics(font);
    const QSizeF textSize(metrics.horizontalAdvance(textString_), metrics.height());
    const QPointF origin = textOrigin(textSize);
    p.setFont(font);
    p.setPen(displayTextColor());
    p.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), textString_);
    drawOverlay(p, textSize);
  }
  QPainter(this).drawImage(QPointF(0, 0), buffer);
}
