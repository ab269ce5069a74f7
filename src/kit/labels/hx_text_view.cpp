#include "kit/labels/hx_text_view.h"

#include <QPainter>

#include "kit/categories/hx_color.h"
#include "kit/labels/label_geometry.h"

using namespace halvex::kit;

namespace {
constexpr qreal kTextViewCornerRadius = 2.0;
}

HXTextView::HXTextView(QWidget* parent)
    : QWidget(parent), backgroundColor_(HXColor::Color()(0xFFFFFF, 0.9f)) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXTextView::setTextString(const QString& text) {
  textString_ = text;
  update();
}

void HXTextView::setTextColor(const QColor& color) {
  textColor_ = color;
  update();
}

void HXTextView::setFontSize(qreal size) {
  fontSize_ = size;
  update();
}

void HXTextView::setBackgroundColor(const QColor& color) {
  backgroundColor_ = color;
  update();
}

void HXTextView::setMargin(qreal margin) {
  margin_ = margin;
  update();
}

LabelText HXTextView::displayString() const {
  LabelText label;
  label.text = textString_;
  label.color = textColor_;
  label.fontSize = fontSize_;
  label.alignment = TextAlignmentCode::Left;
  return label;
}

void HXTextView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (backgroundColor_.isValid()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor_);
    painter.drawRoundedRect(QRectF(rect()), kTextViewCornerRadius, kTextViewCornerRadius);
  }
  const LabelText label = displayString();
  const QSizeF text = naturalTextSize(label);
  drawLabelText(painter, centredTextRect(size(), text.height(), margin_, width() - 2 * margin_),
                label);
}

void HXTextView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  update();
}
