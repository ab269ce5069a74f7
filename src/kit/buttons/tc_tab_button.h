#pragma once

#include "kit/buttons/hx_image_button.h"

// A selectable chip. States, in precedence: disabled (Qt's enabled state), selected, hover, normal.
// Captions are 11 px, #727A92 disabled and normal, #44B5FF selected and hovered.
class TCTabButton : public HXImageButton {
  Q_OBJECT

 public:
  explicit TCTabButton(QWidget* parent = nullptr);

  bool selected() const { return selected_; }
  void setSelected(bool selected);

  QPixmap disableImage() const { return disableImage_; }
  void setDisableImage(const QPixmap& image);
  QPixmap normalImage() const { return normalImage_; }
  void setNormalImage(const QPixmap& image);
  QPixmap hoverImage() const { return hoverImage_; }
  void setHoverImage(const QPixmap& image);
  // The image of the selected state.
  QPixmap clickImage() const { return clickImage_; }
  void setClickImage(const QPixmap& image);

  QColor disableColor() const { return disableColor_; }
  void setDisableColor(const QColor& color) { disableColor_ = color; }
  QColor normalColor() const { return normalColor_; }
  void setNormalColor(const QColor& color);
  QColor hoverColor() const { return hoverColor_; }
  void setHoverColor(const QColor& color) { hoverColor_ = color; }
  QColor clickColor() const { return clickColor_; }  // stored only
  void setClickColor(const QColor& color) { clickColor_ = color; }

  // The caption colour last applied.
  QColor titleColor() const { return titleColor_; }
  void setTitleColor(const QColor& color) override;
  // Stored only: the captions use fixed colours.
  QColor titleDisableColor() const { return titleDisableColor_; }
  void setTitleDisableColor(const QColor& color) { titleDisableColor_ = color; }
  QColor titleNormalColor() const { return titleNormalColor_; }
  void setTitleNormalColor(const QColor& color) { titleNormalColor_ = color; }
  QColor titleHoverColor() const { return titleHoverColor_; }
  void setTitleHoverColor(const QColor& color) { titleHoverColor_ = color; }
  QColor titleClickColor() const { return titleClickColor_; }
  void setTitleClickColor(const QColor& color) { titleClickColor_ = color; }

  void updateButtonProerties() override;

 private:
  bool selected_ = false;
  QPixmap disableImage_, normalImage_, hoverImage_, clickImage_;
  QColor disableColor_, normalColor_, hoverColor_, clickColor_;
  QColor titleColor_, titleDisableColor_, titleNormalColor_, titleHoverColor_, titleClickColor_;
};
