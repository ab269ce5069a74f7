#include "kit/buttons/hx_hover_button.h"

#include <QMouseEvent>

HXHoverButton::HXHoverButton(QWidget* parent) : HXImageButton(parent) {
  setImagePosition(HXImagePosition::ImageLeft);
  updateButtonProerties();
}

void HXHoverButton::setMyEnabled(bool enabled) {
  myEnable_ = enabled;
  updateButtonProerties();
}

void HXHoverButton::setDisableImage(const QPixmap& image) {
  disableImage_ = image;
  updateButtonProerties();
}

void HXHoverButton::setNormalImage(const QPixmap& image) {
  normalImage_ = image;
  updateButtonProerties();
}

void HXHoverButton::setHoverImage(const QPixmap& image) {
  hoverImage_ = image;
  updateButtonProerties();
}

void HXHoverButton::setClickImage(const QPixmap& image) {
  clickImage_ = image;
  updateButtonProerties();
}

void HXHoverButton::setNormalColor(const QColor& color) {
  normalColor_ = color;
  updateButtonProerties();
}

void HXHoverButton::setTitleColor(const QColor& color) {
  HXImageButton::setTitleColor(color);
  if (!text().isEmpty()) titleColor_ = color;
}

void HXHoverButton::hoverChanged(bool inside) {
  // Every crossing refreshes; leaving also ends the pressed look.
  if (!inside) isPressed_ = false;
  setMouseEnteredStored(inside);
  updateButtonProerties();
}

void HXHoverButton::mousePressEvent(QMouseEvent* event) {
  if (!myEnable_) return;  // no tracking, no action
  if (event->button() == Qt::LeftButton) {
    isPressed_ = true;
    updateButtonProerties();
  }
  HXImageButton::mousePressEvent(event);
}

void HXHoverButton::mouseReleaseEvent(QMouseEvent* event) {
  HXImageButton::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && isPressed_) {
    isPressed_ = false;
    updateButtonProerties();
  }
}

void HXHoverButton::showEvent(QShowEvent* event) {
  HXImageButton::showEvent(event);
  if (!normalImage_.isNull()) setShownImage(normalImage_);
}

void HXHoverButton::updateButtonProerties() {
  auto apply = [this](const QPixmap* image, const QColor& fill, const QColor& caption) {
    if (image && !image->isNull()) setShownImage(*image);
    if (fill.isValid()) setShownFill(fill);
    if (caption.isValid()) setTitleColor(caption);
  };
  if (!myEnable_)
    apply(&disableImage_, disableColor_, titleDisableColor_);
  else if (mouseEntered() && isPressed_)
    apply(nullptr, clickColor_, titleClickColor_);
  else if (mouseEntered())
    apply(&hoverImage_, hoverColor_, titleHoverColor_);
  else
    apply(&normalImage_, normalColor_, titleNormalColor_);
  update();
}
