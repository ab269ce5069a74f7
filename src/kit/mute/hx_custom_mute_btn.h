#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace halvex::platform {
class HoverRegion;
}

// Told when the microphone button is pressed.
class HXCustomMuteBtnDelegate {
 public:
  virtual void muteBtnClick() = 0;

 protected:
  ~HXCustomMuteBtnDelegate() = default;
};

// The content bar's microphone control: an icon, a caption under it and, over the icon, a small
// white capsule with a blue bar that follows the live microphone level. A press is reported to
// the delegate at once (on mouse down). Its layout builder sizes it and then calls awakeFromNib(),
// which builds the parts; they follow later resizes. Icon and caption stand where the toolbar
// buttons put theirs (toolbar_caption_layout.h). Main thread only.
class HXCustomMuteBtn : public QWidget {
 public:
  explicit HXCustomMuteBtn(QWidget* parent = nullptr);

  // Builds icon, caption, capsule and bar for the current size; turns the own enable flag on.
  void awakeFromNib();

  // Sets the level bar from a whole level (see muteButtonBarHeight); the bar moves there in a
  // short animation.
  void updateVolumeViewValue(std::int64_t level);
  void updateTextString(const QString& text);
  // Recomputes the look from the flags, images and colours.
  void updateButtonProerties();

  bool myEnabled() const { return myEnable_; }
  void setMyEnabled(bool enabled);

  bool mouseEntered() const { return mouseEntered_; }
  void setMouseEntered(bool entered) { mouseEntered_ = entered; }
  bool hasMuteState() const { return hasMuteState_; }
  void setHasMuteState(bool on) { hasMuteState_ = on; }
  bool isMuted() const { return isMuted_; }
  void setIsMuted(bool muted) { isMuted_ = muted; }
  bool needVoiceBgView() const { return needVoiceBgView_; }
  void setNeedVoiceBgView(bool on) { needVoiceBgView_ = on; }

  QPixmap disableImage() const { return disableImage_; }
  void setDisableImage(const QPixmap& image) { disableImage_ = image; }
  QPixmap normalImage() const { return normalImage_; }
  void setNormalImage(const QPixmap& image) { normalImage_ = image; }
  QPixmap hoverImage() const { return hoverImage_; }
  void setHoverImage(const QPixmap& image) { hoverImage_ = image; }
  // Stored for layouts that give one; a press shows no image of its own.
  QPixmap clickImage() const { return clickImage_; }
  void setClickImage(const QPixmap& image) { clickImage_ = image; }

  // Background per state; an invalid colour means none.
  QColor disableColor() const { return disableColor_; }
  void setDisableColor(const QColor& color) { disableColor_ = color; }
  QColor normalColor() const { return normalColor_; }
  void setNormalColor(const QColor& color) { normalColor_ = color; }
  QColor hoverColor() const { return hoverColor_; }
  void setHoverColor(const QColor& color) { hoverColor_ = color; }
  QColor clickColor() const { return clickColor_; }
  void setClickColor(const QColor& color) { clickColor_ = color; }
  QColor titleHoverColor() const { return titleHoverColor_; }
  void setTitleHoverColor(const QColor& color) { titleHoverColor_ = color; }

  // Not owned; the owner clears it before the delegate goes away.
  HXCustomMuteBtnDelegate* delegate() const { return delegate_; }
  void setDelegate(HXCustomMuteBtnDelegate* delegate) { delegate_ = delegate; }

  // The pointer actions without an event.
  void muteMouseEntered();
  void muteMouseExited();
  void muteMouseDown();

  // What is shown now.
  QPixmap shownImage() const { return shownImage_; }
  QColor shownBackground() const { return shownBackground_; }
  QColor captionColor() const { return captionColor_; }
  QString captionText() const { return captionText_; }
  bool isCapsuleShown() const { return capsuleShown_; }
  // The bar's height: where it is heading, and where it is drawn now (mid-animation).
  double levelBarHeight() const { return barTarget_; }
  double presentedLevelBarHeight() const { return barPresented_; }
  // The parts' places after awakeFromNib (top-left coordinates of the view).
  QRectF iconRect() const;
  QRectF captionRect() const;
  QRectF capsuleRect() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:

  bool built_ = false;
  bool myEnable_ = false;
  bool mouseEntered_ = false;
  bool hasMuteState_ = false;
  bool isMuted_ = false;
  bool needVoiceBgView_ = false;
  QPixmap disableImage_, normalImage_, hoverImage_, clickImage_;
  QColor disableColor_, normalColor_, hoverColor_, clickColor_, titleHoverColor_;
  HXCustomMuteBtnDelegate* delegate_ = nullptr;

  QPixmap shownImage_;
  QColor shownBackground_;
  QColor captionColor_ = Qt::white;
  QString captionText_;
  bool capsuleShown_ = false;
  double barTarget_ = 0;
  double barPresented_ = 0;
  QSizeF iconSize_;

  halvex::platform::HoverRegion* hover_ = nullptr;
};
