#include "kit/buttons/hx_br_button.h"

HXBRButton::HXBRButton(QWidget* parent) : HXDrawnButton(parent, 1.0) {}

void HXBRButton::setDisabled(bool disabled) {
  disabled_ = disabled;
  update();
}

void HXBRButton::setTextString(const QString& text) {
  setTextStringStored(text);
  update();
}

QColor HXBRButton::displayTextColor() const {
  if (!disabled_) return textColor();
  return disableTextColor_.isValid() ? disableTextColor_ : QColor(169, 169, 169);
}

QPainterPath HXBRButton::outline() const {
  return cornerPath(roundedBottom_, roundedBottom_, roundedTop_, roundedTop_);
}

QPointF HXBRButton::textOrigin(QSizeF text) const {
  // Centred, one point right of centre.
  return {(width() - text.width()) / 2 + 1, (height() - text.height()) / 2};
}
