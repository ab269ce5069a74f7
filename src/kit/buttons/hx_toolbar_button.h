#pragma once

#include "kit/buttons/hx_image_button.h"

// An icon with a caption under it. States, in precedence: disabled (own flag off), hover, normal.
// The caption is 10 px: #A9A9A9 disabled; #D3D3D3 normal; hovered, #FF7B7B for a muted button with
// a muted state, else #62BCFF (or the button's own hover colour when it has no muted state).
// Icon and caption follow the toolbar's one caption layout (toolbar_caption_layout.h); a caption
// wider than the button is cut at its tail with an ellipsis, so the bar sizes its buttons with
// toolbar_caption::fittingWidth.
class HXToolbarButton : public HXImageButton {
  Q_OBJECT

 public:
  explicit HXToolbarButton(QWidget* parent = nullptr);

  bool myEnabled() const { return myEnable_; }
  void setMyEnabled(bool enabled);
  // Both show at the next refresh.
  bool hasMuteState() const { return hasMuteState_; }
  void setHasMuteState(bool has) { hasMuteState_ = has; }
  bool isMuted() const { return isMuted_; }
  void setIsMuted(bool muted) { isMuted_ = muted; }

  QPixmap disableImage() const { return disableImage_; }
  void setDisableImage(const QPixmap& image);
  QPixmap normalImage() const { return normalImage_; }
  void setNormalImage(const QPixmap& image);
  QPixmap hoverImage() const { return hoverImage_; }
  void setHoverImage(const QPixmap& image);
  QPixmap clickImage() const { return clickImage_; }  // stored; never shown
  void setClickImage(const QPixmap& image);

  QColor disableColor() const { return disableColor_; }
  void setDisableColor(const QColor& color) { disableColor_ = color; }
  QColor normalColor() const { return normalColor_; }
  void setNormalColor(const QColor& color);
  QColor hoverColor() const { return hoverColor_; }
  void setHoverColor(const QColor& color) { hoverColor_ = color; }
  QColor clickColor() const { return clickColor_; }  // stored; never used
  void setClickColor(const QColor& color) { clickColor_ = color; }
  QColor titleHoverColor() const { return titleHoverColor_; }
  void setTitleHoverColor(const QColor& color) { titleHoverColor_ = color; }

  void updateButtonProerties() override;

 protected:
  bool canAct() const override { return myEnable_; }
  ContentPlacement placeContent() const override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  bool myEnable_ = true;
  bool hasMuteState_ = false;
  bool isMuted_ = false;
  QPixmap disableImage_, normalImage_, hoverImage_, clickImage_;
  QColor disableColor_, normalColor_, hoverColor_, clickColor_;
  QColor titleHoverColor_;
};
