#include "kit/mute/hx_custom_mute_btn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/buttons/toolbar_caption_colors.h"
#include "kit/buttons/toolbar_caption_layout.h"
#include "kit/mute/mic_level.h"
#include "platform/view/hover_region.h"
#include "platform/view/implicit_animation.h"
#include "shell/bundle/bundle.h"

namespace {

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
  iconSize_ = halvex::bundle::imageNamed(QStringLiteral("MuteMic")).deviceIndependentSize();
  capsuleShown_ = true;
  barTarget_ = barPresented_ = 0;
  if (!hover_) {
    hover_ = new halvex::platform::HoverRegion(
        this, {[this] { muteMouseEntered(); }, [this] { muteMouseExited(); }, {}});
  }
  built_ = true;
  update();
}

// The parts follow the current size (the bar widens the button to its caption, also while it is
// hidden, when no resize event arrives): the toolbar's caption layout, so the caption stands on
// the same line as its neighbours' captions.
QRectF HXCustomMuteBtn::iconRect() const {
  return halvex::kit::toolbar_caption::place(size(), iconSize_).icon;
}

QRectF HXCustomMuteBtn::captionRect() const {
  return halvex::kit::toolbar_caption::place(size(), iconSize_).caption;
}

QRectF HXCustomMuteBtn::capsuleRect() const {
  const QPointF centre = iconRect().center() - QPointF(0, kCapsuleRaise);
  return QRectF(centre.x() - kCapsuleWidth / 2, centre.y() - kCapsuleHeight / 2, kCapsuleWidth,
                kCapsuleHeight);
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

  const QRectF iconRect = this->iconRect();
  const QRectF capsuleRect = this->capsuleRect();
  if (!shownImage_.isNull()) painter.drawPixmap(iconRect, shownImage_, QRectF(shownImage_.rect()));

  if (capsuleShown_) {
    QPainterPath capsule;
    capsule.addRoundedRect(capsuleRect, kCapsuleWidth / 2, kCapsuleWidth / 2);
    painter.fillPath(capsule, QColor(255, 255, 255, qRound(0.8 * 255)));
    // Grows from the capsule's bottom; the capsule clips what stands above it.
    const qreal bar = barPresented_;
    if (bar > 0) {
      painter.save();
      painter.setClipPath(capsule);
      painter.fillRect(QRectF(capsuleRect.left(), capsuleRect.bottom() - bar, kCapsuleWidth, bar),
                       kLevelBarColour);
      painter.restore();
    }
  }

  if (!captionText_.isEmpty()) {
    // Drawn as the toolbar buttons draw theirs, so the row's captions share one baseline.
    painter.setPen(captionColor_);
    painter.setFont(halvex::kit::toolbar_caption::font());
    painter.drawText(captionRect(), Qt::AlignCenter | Qt::TextSingleLine,
                     halvex::kit::toolbar_caption::shownCaption(captionText_, width()));
  }
}
