#pragma once

#include <QPixmap>

#include "kit/buttons/hx_drawn_button.h"

// The sharing bar's stop and pause/resume buttons: 80 % opaque at rest, opaque and #E23737 while
// hovered, a 12 x 12 sign left of the text cut out of the fill, and every pointer entry forwarded
// (the bar keeps itself shown while the pointer is on it).
//
// Only one side's corners are ever rounded, the left side first: a top corner is rounded only with
// the bottom corner of its side.
class HXContentButton : public HXDrawnButton {
  Q_OBJECT

 public:
  static constexpr qreal kRestingAlpha = 0.8;

  explicit HXContentButton(QWidget* parent = nullptr);

  bool isRoundedCornerLeftTop() const { return leftTop_; }
  void setIsRoundedCornerLeftTop(bool rounded);
  bool isRoundedCornerRightTop() const { return rightTop_; }
  void setIsRoundedCornerRightTop(bool rounded);
  bool isRoundedCornerLeftBottom() const { return leftBottom_; }
  void setIsRoundedCornerLeftBottom(bool rounded) { leftBottom_ = rounded; }
  bool isRoundedCornerRightBottom() const { return rightBottom_; }
  void setIsRoundedCornerRightBottom(bool rounded) { rightBottom_ = rounded; }

  // Stores the text; the caller asks for a redraw.
  void setTextString(const QString& text) { setTextStringStored(text); }

  QPixmap signImg() const { return signImg_; }
  void setSignImg(const QPixmap& image);

 signals:
  // Every pointer entry, on a later turn of the main run loop in its default mode.
  void mouseEntered();

 protected:
  QColor hoverFill() const override { return QColor(226, 55, 55); }
  QPainterPath outline() const override;
  QPointF textOrigin(QSizeF textSize) const override;
  void drawOverlay(QPainter& painter, QSizeF textSize) override;
  void pointerEntered() override;

 private:
  bool leftTop_ = false;
  bool rightTop_ = false;
  bool leftBottom_ = false;
  bool rightBottom_ = false;
  QPixmap signImg_;
};
