#include "kit/buttons/hx_high_light_button_cell.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>
#include <numbers>

namespace {
constexpr qreal kRadius = 3;

// A gradient across `rect` at `degrees`, begin colour where the direction starts, end where it
// ends, as a two-stop gradient fills a path at an angle.
QLinearGradient angledGradient(const QRectF& rect, double degrees, const QColor& begin,
                               const QColor& end) {
  const double radians = degrees * std::numbers::pi / 180.0;
  const QPointF direction(std::cos(radians), std::sin(radians));
  const qreal half =
      (std::abs(direction.x()) * rect.width() + std::abs(direction.y()) * rect.height()) / 2;
  QLinearGradient gradient(rect.center() - direction * half, rect.center() + direction * half);
  gradient.setColorAt(0, begin);
  gradient.setColorAt(1, end);
  return gradient;
}
}  // namespace

QPainterPath HXHighLightButtonCell::bezierPathForRect(const QRectF& r) {
  const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
  QPainterPath path;
  path.moveTo(x + kRadius, y);
  path.lineTo(x + w - kRadius, y);
  path.cubicTo(x + w, y, x + w, y, x + w, y + kRadius);
  path.lineTo(x + w, y + h - kRadius);
  path.cubicTo(x + w, y + h, x + w, y + h, x + w - kRadius, y + h);
  path.lineTo(x + kRadius, y + h);
  path.cubicTo(x, y + h, x, y + h, x, y + h - kRadius);
  path.lineTo(x, y + kRadius);
  path.cubicTo(x, y, x, y, x + kRadius, y);
  path.closeSubpath();
  return path;
}

QRectF HXHighLightButtonCell::modifyRect(const QRectF& rect, float deltaX, float deltaY,
                                         float deltaW, float deltaH) {
  return {rect.x() + deltaX, rect.y() + deltaY, rect.width() + deltaW, rect.height() + deltaH};
}

HXHighLightButtonCell::Fill HXHighLightButtonCell::fillFor(bool highlighted) const {
  if (highlighted) return Fill::Pressed;
  if (!myEnable) return Fill::Disabled;
  if (needHover && mouseEntered) return Fill::Hovered;
  return Fill::Normal;
}

void HXHighLightButtonCell::drawBezelWithFrame(QPainter& painter, const QRectF& frame,
                                               bool highlighted) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF fillRect = frame.adjusted(0.5, 2.0, -0.5, -2.0);
  QColor begin, end;
  switch (fillFor(highlighted)) {
    case Fill::Pressed:
      fillRect.setHeight(fillRect.height() - borderWidth);
      begin = hLBeginBgColor, end = hLendBgColor;
      break;
    case Fill::Disabled:
      fillRect.setHeight(fillRect.height() - borderWidth);
      begin = disableBeginBgColor, end = disableendBgColor;
      break;
    case Fill::Hovered:
      begin = hoverBeginBgColor, end = hoverEndBgColor;
      break;
    case Fill::Normal:
      begin = normalBeginBgColor, end = normalendBgColor;
      break;
  }
  if (fillRect.isValid())
    painter.fillPath(bezierPathForRect(fillRect), angledGradient(fillRect, needAngle, begin, end));

  QRectF borderRect = frame.adjusted(0.5, 1.5, -0.5, -1.5);
  borderRect.setHeight(borderRect.height() - borderWidth);
  const QColor border = highlighted ? hlborderColor : normalborderColor;
  if (border.isValid() && border.alpha() > 0 && borderRect.isValid()) {
    painter.setPen(QPen(border, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bezierPathForRect(borderRect));
  }
  painter.restore();
}

void HXHighLightButtonCell::drawTitle(QPainter& painter, const QString& title, const QFont& font,
                                      const QRectF& frame, bool highlighted) const {
  if (title.isEmpty()) return;
  painter.save();
  painter.setFont(font);
  painter.setPen(highlighted ? hLtextColor : normaltextColor);
  painter.drawText(frame, Qt::AlignCenter | Qt::TextSingleLine, title);
  painter.restore();
}

QPainterPath HXHighLightButtonCell::focusRingMaskWithFrame(const QRectF& frame) const {
  QRectF r = frame.adjusted(0, 1.0, 0, -1.0);
  r = modifyRect(r, 0, 0, 0.5f, -1.0f);
  return bezierPathForRect(r);
}
