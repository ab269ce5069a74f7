#include "kit/labels/hx_badge_view.h"

#include <QPainter>

#include "kit/labels/label_geometry.h"

using namespace halvex::kit;

namespace {
constexpr qreal kBadgeTextRaise = 0.5;
}

HXBadgeView::HXBadgeView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXBadgeView::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  update();
}

void HXBadgeView::setCornerRadius(qreal radius) {
  cornerRadius_ = radius;
  update();
}

void HXBadgeView::setTextString(const QString& text) {
  textString_ = text;
  update();
}

void HXBadgeView::setTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

LabelText HXBadgeView::displayString() const {
  LabelText label;
  label.text = textString_;
  label.color = textColor_;
  label.fontSize = textFontSize_;
  label.alignment = alignmentFromValue(textAlignment_);
  return label;
}

QRectF HXBadgeView::textRect(QSizeF bounds, QSizeF textSize) {
  return centredTextRect(bounds, textSize.height(), 0, bounds.width(), kBadgeTextRaise);
}

void HXBadgeView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (backgroundColor_.isValid()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor_);
    painter.drawRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
  }
  const LabelText label = displayString();
  drawLabelText(painter, textRect(size(), naturalTextSize(label)), label);
}
