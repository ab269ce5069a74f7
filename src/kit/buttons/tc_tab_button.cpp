#include "kit/buttons/tc_tab_button.h"

#include "platform/view/system_font.h"

namespace {
constexpr qreal kCaptionSize = 11;
const QColor kQuietCaption(0x72, 0x7A, 0x92);
const QColor kActiveCaption(0x44, 0xB5, 0xFF);
}  // namespace

TCTabButton::TCTabButton(QWidget* parent) : HXImageButton(parent) {
  setImagePosition(HXImagePosition::ImageAbove);
  updateButtonProerties();
}

void TCTabButton::setSelected(bool selected) {
  if (selected == selected_) return;
  selected_ = selected;
  updateButtonProerties();
}

void TCTabButton::setDisableImage(const QPixmap& image) {
  disableImage_ = image;
  updateButtonProerties();
}

void TCTabButton::setNormalImage(const QPixmap& image) {
  normalImage_ = image;
  updateButtonProerties();
}

void TCTabButton::setHoverImage(const QPixmap& image) {
  hoverImage_ = image;
  updateButtonProerties();
}

void TCTabButton::setClickImage(const QPixmap& image) {
  clickImage_ = image;
  updateButtonProerties();
}

void TCTabButton::setNormalColor(const QColor& color) {
  normalColor_ = color;
  updateButtonProerties();
}

void TCTabButton::setTitleColor(const QColor& color) {
  HXImageButton::setTitleColor(color);
  if (!text().isEmpty()) titleColor_ = color;
}

void TCTabButton::updateButtonProerties() {
  auto apply = [this](const QPixmap& image, const QColor& fill, const QColor& caption) {
    if (!image.isNull()) setShownImage(image);
    if (fill.isValid()) setShownFill(fill);
    setCaptionFont(halvex::platform::systemFont(kCaptionSize));
    setTitleColor(caption);
  };
  if (!isEnabled())
    apply(disableImage_, disableColor_, kQuietCaption);
  else if (selected_)
    apply(clickImage_, QColor(), kActiveCaption);  // keeps the fill it had
  else if (mouseEntered())
    apply(hoverImage_, hoverColor_, kActiveCaption);
  else
    apply(normalImage_, normalColor_, kQuietCaption);
  update();
}
