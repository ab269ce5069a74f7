#include "kit/buttons/hx_toolbar_button.h"

#include <QMouseEvent>

#include "kit/buttons/toolbar_caption_colors.h"
#include "kit/buttons/toolbar_caption_layout.h"

namespace toolbar_caption = halvex::kit::toolbar_caption;

HXToolbarButton::HXToolbarButton(QWidget* parent) : HXImageButton(parent) {
  setImagePosition(HXImagePosition::ImageAbove);
  updateButtonProerties();
}

void HXToolbarButton::setMyEnabled(bool enabled) {
  myEnable_ = enabled;
  updateButtonProerties();
}

void HXToolbarButton::setDisableImage(const QPixmap& image) {
  disableImage_ = image;
  updateButtonProerties();
}

void HXToolbarButton::setNormalImage(const QPixmap& image) {
  normalImage_ = image;
  updateButtonProerties();
}

void HXToolbarButton::setHoverImage(const QPixmap& image) {
  hoverImage_ = image;
  updateButtonProerties();
}

void HXToolbarButton::setClickImage(const QPixmap& image) {
  clickImage_ = image;
  updateButtonProerties();
}

void HXToolbarButton::setNormalColor(const QColor& color) {
  normalColor_ = color;
  updateButtonProerties();
}

void HXToolbarButton::mousePressEvent(QMouseEvent* event) {
  if (!myEnable_) return;  // dropped: no tracking, no action
  HXImageButton::mousePressEvent(event);
}

void HXToolbarButton::mouseReleaseEvent(QMouseEvent* event) {
  HXImageButton::mouseReleaseEvent(event);
  updateButtonProerties();
}

HXImageButton::ContentPlacement HXToolbarButton::placeContent() const {
  // Without a caption the icon keeps the middle of the button.
  if (imagePosition() != HXImagePosition::ImageAbove || text().isEmpty())
    return HXImageButton::placeContent();
  const QPixmap image = shownImage();
  const toolbar_caption::Placement placed =
      toolbar_caption::place(size(), image.isNull() ? QSizeF() : image.deviceIndependentSize());
  return {placed.icon, placed.caption, toolbar_caption::shownCaption(text(), width())};
}

void HXToolbarButton::updateButtonProerties() {
  auto apply = [this](const QPixmap& image, const QColor& fill, const QColor& caption) {
    if (!image.isNull()) setShownImage(image);
    if (fill.isValid()) setShownFill(fill);
    setCaptionFont(toolbar_caption::font());
    setTitleColor(caption);
  };
  if (!myEnable_) {
    apply(disableImage_, disableColor_, toolbar_caption::kDisabled);
  } else if (mouseEntered()) {
    QColor caption = toolbar_caption::kHover;
    if (hasMuteState_)
      caption = isMuted_ ? toolbar_caption::kMutedHover : toolbar_caption::kHover;
    else if (titleHoverColor_.isValid())
      caption = titleHoverColor_;
    apply(hoverImage_, hoverColor_, caption);
  } else {
    apply(normalImage_, normalColor_, toolbar_caption::kNormal);
  }
  update();
}
