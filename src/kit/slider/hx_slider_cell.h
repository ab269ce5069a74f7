#pragma once

#include <QRectF>
#include <QSlider>

// A slider with a thin rounded track (#3F434C) and a filled part (#408BF9) up to the value; the
// knob is the style's own.
class HXSliderCell : public QSlider {
  Q_OBJECT

 public:
  static constexpr qreal kTrackHeight = 3;
  // The filled part at the maximum is this much shorter than the control.
  static constexpr qreal kFillInset = 8;

  explicit HXSliderCell(QWidget* parent = nullptr);

  // The bounds the track is centred in, set by the slider's owner; empty means the slider's own.
  QRectF superViewBounds() const { return superViewBounds_; }
  void setSuperViewBounds(const QRectF& bounds);

  // Where the value sits between minimum and maximum, clamped to 0..1; 0 when they are equal.
  static double filledFraction(double value, double minimum, double maximum);

  QRectF trackRect() const;
  QRectF filledRect() const;

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QRectF superViewBounds_;
};
