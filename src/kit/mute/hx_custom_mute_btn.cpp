#include "kit/mute/hx_custom_mute_btn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/buttons/toolbar_caption_colors.h"
#include "kit/labels/label_geometry.h"
#include "kit/labels/label_text.h"
#include "kit/mute/mic_level.h"
#include "platform/view/hover_region.h"
#include "platform/view/implicit_animation.h"
#include "shell/bundle/bundle.h"

using halvex::kit::fromBottomUp;

namespace {

constexpr qreal kCaptionHeight = 15;
constexpr qreal kCaptionFontSize = 10;
constexpr qreal kIconAboveCaption = 18;  // icon bottom above the layout's base line
constexpr qreal kCapsuleWidth = 9;
constexpr qreal kCapsuleHeight = 15;
constexpr qreal kCapsuleRaise = 3;  // capsule centre above the icon's centre
constexpr const char* kLevelBarAnimation = "levelBar";

const QColor kLevelBarColour(0x14, 0x83, 0xEB);

}  // namespace

HXCustomMuteBtn::HXCustomMuteBtn(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void HXCustomMuteBtn::awakeFromNib() {
  myEnable_ = true;
  const QSizeF icon = halvex::bundle::imageNamed(QStringLiteral("MuteMic")).deviceIndependentSize();
  const qreal w = width(), h = height();
  const qreal x0 = std::trunc((w - icon.width()) / 2);
  const qreal base = std::trunc((h - icon.height() - kCaptionHeight) / 2);
  captionRect_ = fromBottomUp(QRectF(0, base - 2, w, kCaptionHeight), h);
  iconRect_ = fromBottomUp(QRectF(QPointF(x0, base + kIconAboveCaption), icon), h);
  const QPointF capsuleCentre(x0 + icon.width() / 2,
                              base + kIconAboveCaption + icon.height() / 2 + kCapsuleRaise);
  capsuleRect_ =
      fromBottomUp(QRectF(capsuleCentre.x() - kCapsuleWidth / 2,
                          capsuleCentre.y() - kCapsuleHeight / 2, kCapsuleWidth, kCapsuleHeight),
                   h);
  capsuleShown_ = true;
  barTarget_ = barPresented_ = 0;
  if (!hover_) {
    hover_ = new halvex::platform::HoverRegion(
        this, {[this] { muteMouseEntered(); }, [this] { muteMouseExited(); }, {}});
  }
  built_ = true;
  update();
}

void HXCustomMuteBtn::updateVolumeViewValue(std::int64_t level) {
  if (!built_) return;
  const double target = double(halvex::kit::muteButtonBarHeight(level));
  if (target == barTarget_) return;
  barTarget_ = target;
  // The bar glides to its new height, as a layer's implicit change does.
  halvex::platform::ImplicitAnimation::start(this, kLevelBarAnimation, barPresented_, target,
                                             [this](qreal value) {
                                               barPresented_ = value;
                                               update();
                                             });
}

void HXCustomMuteBtn::updateTextString(const QString& text) {
  captionText_ = text;
  update();
}

void HXCustomMuteBtn::updateButtonProerties() {
  capsuleShown_ = needVoiceBgView_;
  if (!myEnable_) {
    shownImage_ = disableImage_;
    shownBackground_ = disableColor_;
    captionColor_ = halvex::kit::toolbar_caption::kDisabled;
  } else if (mouseEntered_) {
    shownImage_ = hoverImage_;
    shownBackground_ = hoverColor_;
    if (hasMuteState_)
      captionColor_ = isMuted_ ? halvex::kit::toolbar_caption::kMutedHover
                               : halvex::kit::toolbar_caption::kHover;
    else
      captionColor_ =
          titleHoverColor_.isValid() ? titleHoverColor_ : halvex::kit::toolbar_caption::kHover;
  } else {
    shownImage_ = normalImage_;
    shownBackground_ = normalColor_;
    captionColor_ = halvex::kit::toolbar_caption::kNormal;
  }
  update();
}

void HXCustomMuteBtn::setMyEnabled(bool enabled) {
  myEnable_ = enabled;
  updateButtonProerties();
}

void HXCustomMuteBtn::muteMouseEntered() {
  mouseEntered_ = true;
  updateButtonProerties();
}

void HXCustomMuteBtn::muteMouseExited() {
  mouseEntered_ = false;
  updateButtonProerties();
}

void HXCustomMuteBtn::muteMouseDown() {
  if (myEnable_ && delegate_) delegate_->muteBtnClick();
}

void HXCustomMuteBtn::mousePressEvent(QMouseEvent* event) {
  // Reported on the press itself; the press is not passed on to the bar below.
  event->accept();
  if (event->button() == Qt::LeftButton) muteMouseDown();
}

void HXCustomMuteBtn::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  if (shownBackground_.isValid()) painter.fillRect(rect(), shownBackground_);
  if (!built_) return;

  if (!shownImage_.isNull()) painter.drawPixmap(iconRect_, shownImage_, QRectF(shownImage_.rect()));

  if (capsuleShown_) {
    QPainterPath capsule;
    capsule.addRoundedRect(capsuleRect_, kCapsuleWidth / 2, kCapsuleWidth / 2);
    painter.fillPath(capsule, QColor(255, 255, 255, qRound(0.8 * 255)));
    // Grows from the capsule's bottom; the capsule clips what stands above it.
    const qreal bar = barPresented_;
    if (bar > 0) {
      painter.save();
      painter.setClipPath(capsule);
      painter.fillRect(QRectF(capsuleRect_.left(), capsuleRect_.bottom() - bar, kCapsuleWidth, bar),
                       kLevelBarColour);
      painter.restore();
    }
  }

  halvex::kit::LabelText caption;
  caption.text = captionText_;
  caption.color = captionColor_;
  caption.fontSize = kCaptionFontSize;
  caption.alignment = halvex::kit::TextAlignmentCode::Center;
  const QSizeF text = halvex::kit::naturalTextSize(caption);
  QRectF textRect = captionRect_;
  textRect.setTop(captionRect_.top() + (captionRect_.height() - text.height()) / 2);
  textRect.setHeight(text.height());
  halvex::kit::drawLabelText(painter, textRect, caption);
}
