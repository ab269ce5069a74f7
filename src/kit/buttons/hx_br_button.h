#pragma once

#include "kit/buttons/hx_drawn_button.h"

// A row of a drawn menu: rounds its top and/or bottom corners, fills #62BCFF while hovered, and has
// a disabled flag of its own (grey text, no hover change, no click by any path).
class HXBRButton : public HXDrawnButton {
  Q_OBJECT

 public:
  explicit HXBRButton(QWidget* parent = nullptr);

  bool isRoundedCornerTop() const { return roundedTop_; }
  void setIsRoundedCornerTop(bool rounded) { roundedTop_ = rounded; }
  bool isRoundedCornerBottom() const { return roundedBottom_; }
  void setIsRoundedCornerBottom(bool rounded) { roundedBottom_ = rounded; }

  bool disabled() const { return disabled_; }
  void setDisabled(bool disabled);

  // Text colour while disabled; invalid means #A9A9A9.
  QColor disableTextColor() const { return disableTextColor_; }
  void setDisableTextColor(const QColor& color) { disableTextColor_ = color; }

  void setTextString(const QString& text);
  QColor displayTextColor() const override;

 protected:
  bool ignoresPointer() const override { return disabled_; }
  QColor hoverFill() const override { return QColor(98, 188, 255); }
  QPainterPath outline() const override;
  QPointF textOrigin(QSizeF textSize) const override;

 private:
  bool roundedTop_ = false;
  bool roundedBottom_ = false;
  bool disabled_ = false;
  QColor disableTextColor_;
};
