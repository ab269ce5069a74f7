#include "kit/labels/hx_corner_view.h"

#include <QPainter>
#include <cmath>

#include "kit/support/main_thread.h"

using namespace halvex::kit;

namespace {

constexpr qreal kCornerViewHeadIndent = 4.0;
constexpr qreal kSecondImageSpacing = 4.0;

QSizeF naturalSize(const QImage& image) { return image.deviceIndependentSize(); }

}  // namespace

HXCornerView::HXCornerView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXCornerView::setTextString(const QString& text) {
  textString_ = text;
  update();
}

void HXCornerView::setBgAlpha(qreal alpha) {
  bgAlpha_ = alpha;
  alphaValue_ = alpha;
}

void HXCornerView::setIsImgHidden(bool hidden) {
  isImgHidden_ = hidden;
  update();
}

void HXCornerView::setSignImg2(const QImage& image) {
  // QImage shares its pixels with an atomic count, so the copy may cross threads.
  runOnMainThread(this, [image](HXCornerView* view) { view->storeSignImg2(image); });
}

void HXCornerView::setIsImg2Hidden(bool hidden) {
  runOnMainThread(this, [hidden](HXCornerView* view) { view->storeIsImg2Hidden(hidden); });
}

void HXCornerView::storeSignImg2(const QImage& image) { signImg2_ = image; }

void HXCornerView::storeIsImg2Hidden(bool hidden) {
  isImg2Hidden_ = hidden;
  update();
}

LabelText HXCornerView::displayString() const {
  LabelText label;
  label.text = textString_;
  label.color = textColor_;
  label.fontSize = textFontSize_;
  label.alignment = alignmentFromValue(textAlignment_);
  label.headIndent = kCornerViewHeadIndent;
  return label;
}

void HXCornerView::setDisplayString(const LabelText& text) {
  textString_ = text.text;
  if (!text.text.isEmpty() && text.color.isValid()) textColor_ = text.color;
}

CornerContent HXCornerView::content() const {
  CornerContent content;
  if (!isImgHidden_ && !signImg_.isNull()) content.firstImage = naturalSize(signImg_);
  if (!isImg2Hidden_ && !signImg2_.isNull()) content.secondImage = naturalSize(signImg2_);
  content.inset = static_cast<qreal>(contentLeftRightInset_);
  content.imageGap = tapOfImageBetweenText_;
  content.textRaise = tapOfBottomBetweenText_;
  return content;
}

qreal HXCornerView::getCornerViewWidth() const {
  return cornerContentWidth(content(), naturalTextSize(displayString()).width());
}

QRectF HXCornerView::getSignImg2FrameConvertedToView(const QWidget* view) const {
  if (isImg2Hidden_ || signImg2_.isNull()) return {};
  const QSizeF second = naturalSize(signImg2_);
  const qreal firstWidth = isImgHidden_ ? 0 : std::trunc(naturalSize(signImg_).width());
  const qreal x = static_cast<qreal>(contentLeftRightInset_) + firstWidth + kSecondImageSpacing;
  const QRectF own = fromBottomUp(
      QRectF(x, (height() - second.height()) / 2, second.width(), second.height()), height());
  const QWidget* target = view ? view : window();
  if (target == this) return own;
  const QPointF origin = target->mapFromGlobal(mapToGlobal(own.topLeft()));
  return QRectF(origin, own.size());
}

HXCornerView::PictureKey HXCornerView::pictureKey() const {
  PictureKey key;
  key.size = size();
  key.ratio = devicePixelRatioF();
  key.hasBackground = backgroundColor_.isValid();
  key.background = backgroundColor_.rgba();
  key.text = textString_;
  key.textColor = textColor_.rgba();
  key.textFontSize = textFontSize_;
  key.textAlignment = textAlignment_;
  key.cornerRadius = cornerRadius_;
  key.corners[0] = corners_.leftTop;
  key.corners[1] = corners_.leftBottom;
  key.corners[2] = corners_.rightTop;
  key.corners[3] = corners_.rightBottom;
  key.image = signImg_.cacheKey();
  key.image2 = signImg2_.cacheKey();
  key.imgHidden = isImgHidden_;
  key.img2Hidden = isImg2Hidden_;
  key.inset = contentLeftRightInset_;
  key.imageGap = tapOfImageBetweenText_;
  key.textRaise = tapOfBottomBetweenText_;
  key.alpha = alphaValue_;
  return key;
}

void HXCornerView::paintEvent(QPaintEvent*) {
  // The set-up alpha holds only until the first pass.
  alphaValue_ = 1.0;
  const PictureKey key = pictureKey();
  if (picture_.isNull() || !(key == pictureKey_)) {
    picture_ = QImage((QSizeF(size()) * key.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture_.setDevicePixelRatio(key.ratio);
    picture_.fill(Qt::transparent);
    QPainter label(&picture_);
    paintLabel(label);
    pictureKey_ = key;
  }
  QPainter painter(this);
  painter.drawImage(QPointF(0, 0), picture_);
}

void HXCornerView::paintLabel(QPainter& painter) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(alphaValue_);
  if (backgroundColor_.isValid()) {
    painter.fillPath(cornerOutline(QRectF(rect()), cornerRadius_, corners_), backgroundColor_);
  }
  const LabelText label = displayString();
  const QSizeF text = naturalTextSize(label);
  const CornerContentLayout layout = layoutCornerContent(size(), content(), text);
  if (layout.firstImage) painter.drawImage(*layout.firstImage, signImg_);
  if (layout.secondImage) painter.drawImage(*layout.secondImage, signImg2_);
  drawLabelText(painter, layout.text, label);
}

void HXCornerView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  update();
}
