#include "kit/buttons/hx_content_button.h"

#include <QPainter>

#include "platform/view/deferred_action.h"

namespace {
constexpr qreal kSignSize = 12;
constexpr qreal kSignBottom = 10;  // above the bottom edge, whatever the height
}  // namespace

HXContentButton::HXContentButton(QWidget* parent) : HXDrawnButton(parent, kRestingAlpha) {}

void HXContentButton::setIsRoundedCornerLeftTop(bool rounded) {
  leftTop_ = rounded;
  update();
}

void HXContentButton::setIsRoundedCornerRightTop(bool rounded) {
  rightTop_ = rounded;
  update();
}

void HXContentButton::setSignImg(const QPixmap& image) {
  signImg_ = image;
  update();
}

QPainterPath HXContentButton::outline() const {
  if (leftBottom_) return cornerPath(true, false, false, leftTop_);
  if (rightBottom_) return cornerPath(false, true, rightTop_, false);
  return cornerPath(false, false, false, false);
}

QPointF HXContentButton::textOrigin(QSizeF text) const {
  // Text and sign are centred together; the text keeps its place without a sign.
  const qreal x = (width() - text.width() - kSignSize) / 2 + 14;
  const qreal bottomUp = (height() - text.height()) / 2 + 1;
  return {x, height() - bottomUp - text.height()};
}

void HXContentButton::drawOverlay(QPainter& painter, QSizeF text) {
  if (signImg_.isNull()) return;
  const QRectF target((width() - text.width() - kSignSize) / 2, height() - kSignBottom - kSignSize,
                      kSignSize, kSignSize);
  // The image's own 12 x 12 logical region, XOR-ed: where sign and fill are both opaque, neither
  // shows, so the sign reads as a hole in the button.
  const qreal ratio = signImg_.devicePixelRatio();
  painter.setCompositionMode(QPainter::CompositionMode_Xor);
  painter.setOpacity(1.0);
  painter.drawPixmap(target, signImg_, QRectF(0, 0, kSignSize * ratio, kSignSize * ratio));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void HXContentButton::pointerEntered() {
  halvex::platform::performAfterDelay(this, [this] { emit mouseEntered(); });
}
