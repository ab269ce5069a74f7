#include "annotation/hx_toobar_button.h"

#include <QFontMetricsF>
#include <QPainter>

#include "kit/categories/hx_color.h"
#include "platform/view/hover_region.h"
#include "platform/view/system_font.h"

HXToobarButton::HXToobarButton(QWidget* parent) : QAbstractButton(parent) {
  resize(kSize);
  setFocusPolicy(Qt::NoFocus);
  captionColor_ = HXColor::white()(0.3);
  hover_ = new halvex::platform::HoverRegion(
      this, {[this] { pointerCrossed(true); }, [this] { pointerCrossed(false); }, {}});
}

void HXToobarButton::pointerCrossed(bool entered) {
  setMouseEntered(entered);
  if (mouseEnterOrExitAction) mouseEnterOrExitAction(entered);
}

void HXToobarButton::setSelected(bool selected) {
  selected_ = selected;
  updateButtonProerties();
}

void HXToobarButton::setMouseEntered(bool entered) {
  if (entered == mouseEntered_) return;
  mouseEntered_ = entered;
  updateButtonProerties();
}

void HXToobarButton::setShowSmallImage(bool small) {
  if (!small) return;
  showSmallImage_ = true;
  update();
}

void HXToobarButton::setTitleStr(const QString& title) {
  titleStr_ = title;
  update();
}

QRect HXToobarButton::imageFrame() const {
  // Frames were laid out from the bottom edge: the small icon 20 above it, 36 square, centred.
  if (showSmallImage_) return QRect((width() - 36) / 2, height() - 20 - 36, 36, 36);
  return rect();
}

QRect HXToobarButton::captionFrame() const { return QRect(0, height() - 8 - 12, width(), 12); }

void HXToobarButton::updateButtonProerties() {
  if (selected_)
    shownImage_ = selectedImage;
  else if (mouseEntered_)
    shownImage_ = hoverImage;
  else
    shownImage_ = normalImage;
  captionColor_ = HXColor::white()(selected_ || showHighlighTitle_ ? 0.9 : 0.3);
  update();
}

void HXToobarButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  if (!shownImage_.isNull()) {
    // The image keeps its proportions, centred, shrunk to fit but never enlarged.
    const QRect frame = imageFrame();
    QSizeF size = shownImage_.deviceIndependentSize();
    if (size.width() > frame.width() || size.height() > frame.height())
      size.scale(frame.size(), Qt::KeepAspectRatio);
    const QRectF target(frame.x() + (frame.width() - size.width()) / 2,
                        frame.y() + (frame.height() - size.height()) / 2, size.width(),
                        size.height());
    painter.drawPixmap(target, shownImage_, QRectF(shownImage_.rect()));
  }
  if (!titleStr_.isEmpty()) {
    painter.setFont(captionFont());
    painter.setPen(captionColor_);
    painter.drawText(captionFrame(), Qt::AlignHCenter | Qt::AlignVCenter, titleStr_);
  }
}

QFont HXToobarButton::captionFont() const {
  // A long caption ("Highlighter", or a longer translation) is set smaller until it fits its
  // slot, down to a size still read easily.
  constexpr qreal kLargest = 11;
  constexpr qreal kSmallest = 8;
  const int room = captionFrame().width() - 2;
  QFont font = halvex::platform::systemFont(kLargest);
  for (qreal size = kLargest; size >= kSmallest; size -= 0.5) {
    font = halvex::platform::systemFont(size);
    if (QFontMetricsF(font).horizontalAdvance(titleStr_) <= room) break;
  }
  return font;
}
