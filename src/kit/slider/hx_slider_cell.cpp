#include "kit/slider/hx_slider_cell.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>
#include <algorithm>
#include <cmath>

HXSliderCell::HXSliderCell(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

void HXSliderCell::setSuperViewBounds(const QRectF& bounds) {
  superViewBounds_ = bounds;
  update();
}

double HXSliderCell::filledFraction(double value, double minimum, double maximum) {
  const double span = maximum - minimum;
  // An empty (or inverted) range has nothing to fill, and must not divide by zero.
  if (!(span > 0) || !std::isfinite(value)) return 0;
  return std::clamp((value - minimum) / span, 0.0, 1.0);
}

QRectF HXSliderCell::trackRect() const {
  const qreal boundsHeight = superViewBounds_.isEmpty() ? height() : superViewBounds_.height();
  return {0, (boundsHeight - kTrackHeight) / 2, qreal(width()), kTrackHeight};
}

QRectF HXSliderCell::filledRect() const {
  QRectF filled = trackRect();
  const double fraction = filledFraction(value(), minimum(), maximum());
  filled.setWidth(std::max<qreal>(0, fraction * (width() - kFillInset)));
  return filled;
}

void HXSliderCell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  constexpr qreal radius = kTrackHeight / 2;
  QPainterPath track;
  track.addRoundedRect(trackRect(), radius, radius);
  painter.fillPath(track, QColor(0x3F, 0x43, 0x4C));
  const QRectF filled = filledRect();
  if (filled.width() > 0) {
    QPainterPath part;
    part.addRoundedRect(filled, radius, radius);
    painter.fillPath(part, QColor(0x40, 0x8B, 0xF9));
  }
  // The knob is the style's own.
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_SliderHandle;
  style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, this);
}
