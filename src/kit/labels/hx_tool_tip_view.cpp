#include "kit/labels/hx_tool_tip_view.h"

#include <QPainter>
#include <cmath>

#include "kit/categories/hx_color.h"
#include "kit/labels/label_geometry.h"

using namespace halvex::kit;

namespace {
constexpr qreal kToolTipCornerRadius = 2.0;
constexpr qreal kToolTipTextInset = 8.0;
}  // namespace

HXToolTipView::HXToolTipView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

LabelText HXToolTipView::displayString() const {
  LabelText label;
  label.text = mToopTip_;
  label.color = HXColor::Color()(0x333333, 1.0f);
  label.fontSize = 11.0;
  label.alignment = TextAlignmentCode::Center;
  return label;
}

qreal HXToolTipView::fittingWidth() const {
  return toolTipWidthForTextWidth(naturalTextSize(displayString()).width());
}

void HXToolTipView::setMToopTip(const QString& text) {
  mToopTip_ = text;
  // Whole pixels: round up so the text never gets truncated.
  resize(static_cast<int>(std::ceil(fittingWidth())), height());
  // The text changed: redraw even when the width stayed the same.
  update();
}

void HXToolTipView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(HXColor::Color()(0xFFFFFF, 0.9f));
  painter.drawRoundedRect(QRectF(rect()), kToolTipCornerRadius, kToolTipCornerRadius);

  const LabelText label = displayString();
  const QSizeF text = naturalTextSize(label);
  drawLabelText(
      painter,
      centredTextRect(size(), text.height(), kToolTipTextInset, width() - 2 * kToolTipTextInset),
      label);
}

void HXToolTipView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  update();
}
