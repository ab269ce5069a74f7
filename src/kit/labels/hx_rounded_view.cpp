#include "kit/labels/hx_rounded_view.h"

#include <QPainter>

using namespace halvex::kit;

namespace {
constexpr qreal kRoundedViewHeadIndent = 4.0;
}

HXRoundedView::HXRoundedView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXRoundedView::setTextString(const QString& text) {
  textString_ = text;
  update();
}

void HXRoundedView::setIsRoundedCornerLeftBottom(bool on) {
  corners_.leftBottom = on;
  update();
}

LabelText HXRoundedView::displayString() const {
  LabelText label;
  label.text = textString_;
  label.color = textColor_;
  label.fontSize = textFontSize_;
  label.alignment = TextAlignmentCode::Center;
  label.headIndent = kRoundedViewHeadIndent;
  return label;
}

void HXRoundedView::setDisplayString(const LabelText& text) {
  textString_ = text.text;
  if (!text.text.isEmpty() && text.color.isValid()) textColor_ = text.color;
}

void HXRoundedView::paintEvent(QPaintEvent*) {
  alphaValue_ = 1.0;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (backgroundColor_.isValid())
    painter.fillPath(cornerOutline(QRectF(rect()), cornerRadius_, corners_), backgroundColor_);
  const LabelText label = displayString();
  const QSizeF text = naturalTextSize(label);
  drawLabelText(painter,
                centredTextRect(size(), text.height(), textStringLeftMargin_,
                                width() - textStringLeftMargin_),
                label);
}

void HXRoundedView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  update();
}
