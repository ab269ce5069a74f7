#include "kit/labels/hx_round_corner_view.h"

#include <fmt/format.h>

#include <QPainter>

#include "kit/labels/label_geometry.h"
#include "platform/log/system_log.h"

using namespace halvex::kit;

namespace {
constexpr qreal kRoundCornerTextRaise = 1.0;
}

HXRoundCornerView::HXRoundCornerView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXRoundCornerView::setTextString(const QString& text) {
  textString_ = text;
  update();
}

LabelText HXRoundCornerView::displayString() const {
  LabelText label;
  label.text = textString_;
  label.color = textColor_;
  label.fontSize = textFontSize_;
  label.alignment = TextAlignmentCode::Center;
  return label;
}

void HXRoundCornerView::setDisplayString(const LabelText& text) {
  textString_ = text.text;
  if (!text.text.isEmpty() && text.color.isValid()) textColor_ = text.color;
}

void HXRoundCornerView::paintEvent(QPaintEvent*) {
  alphaValue_ = 1.0;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal r = cornerRadius_;
  if (backgroundColor_.isValid()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(backgroundColor_);
    painter.drawRoundedRect(QRectF(rect()), r, r);
  }
  const LabelText label = displayString();
  const QSizeF text = naturalTextSize(label);
  halvex::platform::systemLog(fmt::format("---111--- {:f},{:f}", double(height()), text.height()));
  drawLabelText(painter,
                centredTextRect(size(), text.height(), r, width() - 2 * r, kRoundCornerTextRaise),
                label);
}

void HXRoundCornerView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  update();
}
