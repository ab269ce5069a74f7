#pragma once

#include "kit/buttons/hx_image_button.h"

// A push button whose fill, image and caption colour follow four states, in this precedence:
// disabled (own flag off), pressed (pressed with the pointer inside), hover, normal. A state whose
// image or colour is not set keeps what was shown before.
class HXHoverButton : public HXImageButton {
  Q_OBJECT

 public:
  explicit HXHoverButton(QWidget* parent = nullptr);

  bool myEnabled() const { return myEnable_; }
  void setMyEnabled(bool enabled);
  bool isPressed() const { return isPressed_; }

  QPixmap disableImage() const { return disableImage_; }
  void setDisableImage(const QPixmap& image);
  QPixmap normalImage() const { return normalImage_; }
  void setNormalImage(const QPixmap& image);
  QPixmap hoverImage() const { return hoverImage_; }
  void setHoverImage(const QPixmap& image);
  // Stored; never shown.
  QPixmap clickImage() const { return clickImage_; }
  void setClickImage(const QPixmap& image);

  QColor disableColor() const { return disableColor_; }
  void setDisableColor(const QColor& color) { disableColor_ = color; }
  QColor normalColor() const { return normalColor_; }
  void setNormalColor(const QColor& color);
  QColor hoverColor() const { return hoverColor_; }
  void setHoverColor(const QColor& color) { hoverColor_ = color; }
  QColor clickColor() const { return clickColor_; }
  void setClickColor(const QColor& color) { clickColor_ = color; }

  QColor titleColor() const { return titleColor_; }
  void setTitleColor(const QColor& color) override;
  QColor titleDisableColor() const { return titleDisableColor_; }
  void setTitleDisableColor(const QColor& color) { titleDisableColor_ = color; }
  QColor titleNormalColor() const { return titleNormalColor_; }
  void setTitleNormalColor(const QColor& color) { titleNormalColor_ = color; }
  QColor titleHoverColor() const { return titleHoverColor_; }
  void setTitleHoverColor(const QColor& color) { titleHoverColor_ = color; }
  QColor titleClickColor() const { return titleClickColor_; }
  void setTitleClickColor(const QColor& color) { titleClickColor_ = color; }

  void updateButtonProerties() override;

 protected:
  bool canAct() const override { return myEnable_; }
  void hoverChanged(bool inside) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void showEvent(QShowEvent*) override;

 private:
  bool isPressed_ = false;
  bool myEnable_ = true;
  QPixmap disableImage_, normalImage_, hoverImage_, clickImage_;
  QColor disableColor_, normalColor_, hoverColor_, clickColor_;
  QColor titleColor_, titleDisableColor_, titleNormalColor_, titleHoverColor_, titleClickColor_;
};
