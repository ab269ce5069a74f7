#include "kit/buttons/hx_image_button.h"

#include <QKeyEvent>
#include <QPainter>

#include "kit/categories/button_custom.h"
#include "platform/view/hover_region.h"
#include "platform/view/system_font.h"
#include "platform/view/view_layer.h"

namespace hp = halvex::platform;

namespace {
constexpr int kImageCaptionGap = 4;
}

HXImageButton::HXImageButton(QWidget* parent) : QAbstractButton(parent) {
  installAccessibility();
  setFont(hp::systemFont(13));
  // Never the keyboard focus, from a click or from its window becoming active (Qt then focuses
  // the first Tab-focus control): Space held for push-to-talk would click a focused button again
  // (the camera button toggling the camera). Assistive tools press it through accessibility.
  setFocusPolicy(Qt::NoFocus);
  // "Layer-backed with a plain layer of its own": the state fills go there.
  hp::ViewLayer::ensure(this);
  hover_ = new hp::HoverRegion(
      this, {[this] { hoverChanged(true); }, [this] { hoverChanged(false); }, {}});
}

void HXImageButton::setShownImage(const QPixmap& image) {
  shownImage_ = image;
  update();
}

void HXImageButton::setShownFill(const QColor& color) { hp::setViewBackgroundColor(this, color); }

QColor HXImageButton::shownFill() const { return hp::viewBackgroundColor(this); }

void HXImageButton::setTitleColor(const QColor& color) {
  if (text().isEmpty()) return;
  captionColor_ = color;
  Custom::setTitleColor(this, color);
  update();
}

void HXImageButton::setCaptionFont(const QFont& font) {
  if (text().isEmpty()) return;  // the font travels with the caption's colour
  setFont(font);
}

void HXImageButton::setImagePosition(HXImagePosition position) {
  imagePosition_ = position;
  updateGeometry();
  update();
}

void HXImageButton::setMouseEntered(bool entered) {
  if (entered == mouseEntered_) return;
  mouseEntered_ = entered;
  updateButtonProerties();
}

bool HXImageButton::hitButton(const QPoint& pos) const {
  // Asked at the release: a button disabled since the press does not act.
  return canAct() && QAbstractButton::hitButton(pos);
}

void HXImageButton::keyPressEvent(QKeyEvent* event) {
  if (!canAct() && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Select)) {
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void HXImageButton::keyReleaseEvent(QKeyEvent* event) {
  if (!canAct() && isDown() && !event->isAutoRepeat()) {
    setDown(false);  // disabled between key press and release
    event->accept();
    return;
  }
  QAbstractButton::keyReleaseEvent(event);
}

bool HXImageButton::event(QEvent* event) {
  // A mnemonic in the caption would click the button around its rules.
  if (event->type() == QEvent::Shortcut && !canAct()) {
    event->accept();
    return true;
  }
  return QAbstractButton::event(event);
}

void HXImageButton::changeEvent(QEvent* event) {
  QAbstractButton::changeEvent(event);
  if (event->type() == QEvent::EnabledChange) updateButtonProerties();
}

bool HXImageButton::accessibilityPress() {
  if (!isEnabled() || !canAct()) return false;
  click();
  return true;
}

QSize HXImageButton::sizeHint() const {
  const QSize image = shownImage_.isNull() ? QSize() : shownImage_.deviceIndependentSize().toSize();
  const QSize caption = text().isEmpty() || imagePosition_ == HXImagePosition::ImageOnly
                            ? QSize()
                            : fontMetrics().size(Qt::TextSingleLine, text()) + QSize(12, 6);
  if (imagePosition_ == HXImagePosition::ImageLeft)
    return QSize(image.width() + kImageCaptionGap + caption.width(),
                 std::max(image.height(), caption.height()))
        .expandedTo({24, 24});
  return QSize(std::max(image.width(), caption.width()),
               image.height() + (caption.isEmpty() ? 0 : kImageCaptionGap + caption.height()))
      .expandedTo({24, 24});
}

HXImageButton::ContentPlacement HXImageButton::placeContent() const {
  const QRectF bounds = rect();
  const QSizeF imageSize = shownImage_.isNull() ? QSizeF() : shownImage_.deviceIndependentSize();
  const bool hasCaption = !text().isEmpty() && imagePosition_ != HXImagePosition::ImageOnly;
  const QFontMetricsF metrics(font());
  const QSizeF captionSize =
      hasCaption ? QSizeF(metrics.horizontalAdvance(text()), metrics.height()) : QSizeF();

  ContentPlacement placement;
  placement.captionText = hasCaption ? text() : QString();
  const qreal gap = imageSize.isEmpty() || !hasCaption ? 0 : kImageCaptionGap;
  if (imagePosition_ == HXImagePosition::ImageLeft) {
    const qreal x = (bounds.width() - imageSize.width() - gap - captionSize.width()) / 2;
    placement.image = QRectF(QPointF(x, (bounds.height() - imageSize.height()) / 2), imageSize);
    placement.caption =
        QRectF(QPointF(x + imageSize.width() + gap, (bounds.height() - captionSize.height()) / 2),
               captionSize);
  } else {
    const qreal y = (bounds.height() - imageSize.height() - gap - captionSize.height()) / 2;
    placement.image = QRectF(QPointF((bounds.width() - imageSize.width()) / 2, y), imageSize);
    placement.caption =
        QRectF(QPointF((bounds.width() - captionSize.width()) / 2, y + imageSize.height() + gap),
               captionSize);
  }
  return placement;
}

void HXImageButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const ContentPlacement placement = placeContent();
  if (!shownImage_.isNull()) p.drawPixmap(placement.image, shownImage_, shownImage_.rect());
  if (!placement.captionText.isEmpty()) {
    p.setPen(captionColor_.isValid() ? captionColor_ : palette().color(QPalette::ButtonText));
    p.setFont(font());
    p.drawText(placement.caption, Qt::AlignCenter | Qt::TextSingleLine, placement.captionText);
  }
}
