#include "little_window/hx_video_view.h"

#include <fmt/format.h>

#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <chrono>
#include <cmath>

#include "kit/categories/halvex_image.h"
#include "kit/categories/hx_color.h"
#include "kit/labels/hx_corner_view.h"
#include "kit/labels/hx_text_view.h"
#include "kit/labels/label_text.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/tile_state_text.h"
#include "platform/log/system_log.h"
#include "platform/runloop/run_loop.h"
#include "platform/view/system_font.h"
#include "shell/util/tc_public_util.h"

namespace {

// The border is drawn, never hit: clicks reach the window's background below it.
class BorderBox : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // A 2-pixel frame inside the edges, filled as four strips: a stroked rectangle goes through
  // the path stroker, and the border repaints with every frame of the video beneath it.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QColor colour(68, 181, 255);
    const int w = width();
    const int h = height();
    painter.fillRect(0, 0, w, kThickness, colour);
    painter.fillRect(0, h - kThickness, w, kThickness, colour);
    painter.fillRect(0, kThickness, kThickness, h - 2 * kThickness, colour);
    painter.fillRect(w - kThickness, kThickness, kThickness, h - 2 * kThickness, colour);
  }

 private:
  static constexpr int kThickness = 2;
};

QImage imageNamed(const char* name) { return Halvex::imageNamed(name).toImage(); }

}  // namespace

HXVideoView::HXVideoView(QWidget* parent) : QWidget(parent) {
  resize(kWidth, kHeight);
  background_ = Halvex::imageNamed("lw_background");

  videoLayer_ = new TCRenderLayer(this);
  videoLayer_->setGeometry(rect());
  videoLayer_->setFrameRate(kFrameRate);
  videoLayer_->setIsContent(false);
  videoLayer_->hide();  // shown from layout state 6 on

  nameLabel_ = new HXTextView(this);
  nameLabel_->setTextColor(Qt::white);
  nameLabel_->setBackgroundColor(HXColor::black()(0.6));
  nameLabel_->setFontSize(12);
  nameLabel_->setMargin(6);
  nameLabel_->hide();
  placeNameTag();

  stateLabel1_ = new QLabel(this);
  stateLabel1_->setTextFormat(Qt::PlainText);  // names are never markup
  stateLabel1_->setAlignment(Qt::AlignCenter);
  stateLabel1_->setStyleSheet("color: rgba(255,255,255,230); background: transparent;");
  stateLabel1_->setFont(halvex::platform::systemFont(14));
  stateLabel1_->setGeometry(0, 30, kWidth, 22);

  stateLabel2_ = new QLabel(this);
  stateLabel2_->setTextFormat(Qt::PlainText);
  stateLabel2_->setAlignment(Qt::AlignCenter);
  stateLabel2_->setFont(halvex::platform::systemFont(12));
  stateLabel2_->setStyleSheet("color: rgba(255,255,255,153); background: transparent;");
  stateLabel2_->setGeometry(0, 56, kWidth, 18);
  stateLabel2_->hide();

  audioNameView_ = new HXCornerView(this);
  audioNameView_->setGeometry(0, kHeight - 20, 20, 20);
  audioNameView_->setBackgroundColor(HXColor::black()(0.6));
  audioNameView_->setSignImg(imageNamed("meeting_audio_unmute"));
  audioNameView_->setIsRoundedCornerRightTop(true);
  audioNameView_->setContentLeftRightInset(4);
  audioNameView_->setTapOfImageBetweenText(2.0);
  audioNameView_->setTapOfBottomBetweenText(0.0);
  audioNameView_->setTextString(QString());
  audioNameView_->setTextColor(Qt::white);
  audioNameView_->setCornerRadius(2.0);
  audioNameView_->setIsImg2Hidden(true);
  audioNameView_->hide();  // shown by the first microphone state, with the name

  borderView_ = new BorderBox(this);
  borderView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  borderView_->setGeometry(rect());
  borderView_->hide();
  borderView_->raise();
}

template <typename Work>
void HXVideoView::later(Work work) {
  halvex::platform::RunLoop::postAfter(std::chrono::milliseconds(kDelayMs),
                                       [guard = QPointer<HXVideoView>(this), work]() mutable {
                                         if (guard) work(guard.data());
                                       });
}

void HXVideoView::inputFrame(halvex::little_window::VideoFrame frame) {
  videoLayer_->inputFrame(std::move(frame));
}

void HXVideoView::setName(const std::optional<std::string>& name) {
  if (!name) return;  // a name that did not decode leaves the old one
  const QString text = QString::fromStdString(*name);
  if (hasName_ && text == name_) return;
  name_ = text;
  hasName_ = true;
  later([text](HXVideoView* view) {
    view->nameLabel_->setTextString(text);
    view->placeNameTag();
    view->centredName_ = text;
    view->fitLabelTexts();
  });
}

void HXVideoView::setLayoutState(std::int32_t state) {
  if (state == layoutState_) return;
  layoutState_ = state;
  halvex::platform::systemLog(fmt::format("--78-- _layoutState = {}", state));
  later([state](HXVideoView* view) { view->showLayoutState(state); });
}

void HXVideoView::placeNameTag() {
  // 6 from the tile's left and bottom edges, as wide as the name and no wider than the tile
  // less those 6 on each side: a longer name ends in an ellipsis.
  const qreal natural = halvex::kit::naturalTextSize(nameLabel_->displayString()).width();
  const int width = static_cast<int>(std::min(std::ceil(12 + natural), qreal(this->width() - 12)));
  nameLabel_->setGeometry(6, height() - 6 - kNameTagHeight, width, kNameTagHeight);
}

void HXVideoView::refreshNameTag() {
  // The corner label carries the name at the bottom-left as soon as it shows; the tag stands in
  // for it only until then, so the name is never shown twice.
  nameLabel_->setVisible(videoShown_ && audioNameView_->isHidden());
}

void HXVideoView::fitLabelTexts() {
  // One line each, cut at the tail with an ellipsis when the tile is too narrow.
  const qreal room = width() - 2 * kTextMargin;
  stateLabel1_->setText(halvex::kit::truncatedTail(centredName_, stateLabel1_->font(), room));
  stateLabel2_->setText(halvex::kit::truncatedTail(stateText_, stateLabel2_->font(), room));
}

void HXVideoView::showLayoutState(std::int32_t state) {
  refreshStatusLabel();
  videoShown_ = state == halvex::little_window::kLayoutStateVideo;
  refreshNameTag();
  if (videoShown_) {
    stateLabel1_->hide();
    stateLabel2_->hide();
    videoLayer_->show();
    videoLayer_->startRendering();
  } else {
    stateLabel1_->show();
    stateLabel2_->setVisible(!onHold_);
    videoLayer_->hide();
    videoLayer_->stopRendering();
  }
}

void HXVideoView::setMuteReason(std::int32_t reason) {
  if (reason == muteReason_) return;
  muteReason_ = reason;
  refreshStatusLabel();
}

void HXVideoView::refreshStatusLabel() {
  stateText_ = TCPublicUtil::localizedString(
      halvex::little_window::stateTextKey(layoutState_, muteReason_, isContent_));
  fitLabelTexts();
}

void HXVideoView::setVideoMirrored(bool mirrored) {
  if (mirrored == videoMirrored_) return;
  videoMirrored_ = mirrored;
  videoLayer_->setMirrored(mirrored);
}

void HXVideoView::setIsAudioMute(bool mute) {
  later([mute](HXVideoView* view) {
    view->isAudioMute_ = mute;
    view->audioNameView_->setSignImg(
        imageNamed(mute ? "meeting_audio_mute" : "meeting_audio_unmute"));
    view->updateNameLable();
  });
}

void HXVideoView::updateNameLable() {
  audioNameView_->show();
  refreshNameTag();
  audioNameView_->setIsImgHidden(isContent_);
  audioNameView_->setTextString(hasName_ ? name_ : QString());
  adjustAudioNameFrame(0);
}

void HXVideoView::adjustAudioNameFrame(double x) {
  const QRect frame = audioNameView_->geometry();
  const double most = width() - x;
  const double wanted = std::min(audioNameView_->getCornerViewWidth(), most);
  audioNameView_->setGeometry(static_cast<int>(x), frame.y(), static_cast<int>(std::ceil(wanted)),
                              frame.height());
  audioNameView_->update();
}

void HXVideoView::updateNetworkLevel(std::uint64_t level) {
  if (level < 1 || level > 4) return;
  audioNameView_->setIsImg2Hidden(level >= 3);
  audioNameView_->setSignImg2(imageNamed(level == 1 ? "meeting_videoView_netoworkLevel_1"
                                                    : "meeting_videoView_netoworkLevel_2"));
  update();
}

void HXVideoView::startRendering() { videoLayer_->startRendering(); }
void HXVideoView::stopRendering() { videoLayer_->stopRendering(); }

void HXVideoView::setIsActiveSpeaker(bool speaker) {
  if (speaker == isActiveSpeaker_) return;
  isActiveSpeaker_ = speaker;
  refreshBorderView();
}

void HXVideoView::setEnableBorder(bool enable) { enableBorder_ = enable; }

void HXVideoView::refreshBorderView() {
  borderView_->setGeometry(rect());
  borderView_->setVisible(enableBorder_ && isActiveSpeaker_ && !isContent_);
  borderView_->raise();
}

void HXVideoView::setOnHold(bool onHold) {
  if (onHold == onHold_) return;
  onHold_ = onHold;
  // The state text comes back after a hold only where no video plays.
  stateLabel2_->setVisible(!onHold && layoutState_ != halvex::little_window::kLayoutStateVideo);
}

void HXVideoView::paintEvent(QPaintEvent*) {
  // Where the video shows on the window's surface beneath, the tile paints nothing over it. Shown
  // as the surface counts it (not hidden within the window), so a window drawn into a picture
  // before it is on screen shows its video too.
  if (videoLayer_->isVisibleTo(this) && videoLayer_->drawsOnSharedSurface()) return;
  QPainter painter(this);
  if (!background_.isNull())
    painter.drawTiledPixmap(rect(), background_);
  else
    painter.fillRect(rect(), QColor(0x10, 0x10, 0x1F));
}

void HXVideoView::resizeEvent(QResizeEvent*) {
  videoLayer_->setGeometry(rect());
  borderView_->setGeometry(rect());
  audioNameView_->move(audioNameView_->x(), height() - audioNameView_->height());
  stateLabel1_->setGeometry(0, 30, width(), 22);
  stateLabel2_->setGeometry(0, 56, width(), 18);
  placeNameTag();
  fitLabelTexts();
}
