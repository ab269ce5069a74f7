#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>
#include <QWidget>

#include "kit/buttons/hx_pressable.h"

namespace halvex::platform {
class HoverRegion;
}

// What the two self-drawn controls (HXBRButton, HXContentButton) share: a filled outline with
// optionally rounded corners, one line of text, a hover fill and a click reported on a later turn
// of the main run loop in its default mode (never inside the release's own handling, never inside
// a modal run). Subclasses give the differences.
//
// Main thread only.
class HXDrawnButton : public QWidget, public HXPressable {
  Q_OBJECT

 public:
  // The corner radius of rounded corners; not reduced for small controls.
  static constexpr qreal kCornerRadius = 10;

  QColor backgroundColor() const { return backgroundColor_; }
  // Redraws only when the colour differs from the stored one.
  void setBackgroundColor(const QColor& color);

  QString textString() const { return textString_; }
  QColor textColor() const { return textColor_; }
  void setTextColor(const QColor& color) { textColor_ = color; }
  double textFontSize() const { return textFontSize_; }
  void setTextFontSize(double size) { textFontSize_ = size; }
  // Stored only; drawing centres the text whatever it says.
  double textAlignment() const { return textAlignment_; }
  void setTextAlignment(double alignment) { textAlignment_ = alignment; }

  // The fill for the current state: the resting fill after a completed press or a hide, else the
  // hover fill while the pointer is inside, else the resting fill.
  QColor effectBackgroundColor() const;
  // The colour the text is drawn in now.
  virtual QColor displayTextColor() const { return textColor_; }

  bool isMouseIn() const { return mouseIn_; }
  bool isMouseDown() const { return mouseDown_; }

  // Press by assistive technology: reports a click like a completed press inside the control.
  bool accessibilityPress() override;

  // The outline the fill covers, in the control's coordinates (a window shape follows it).
  QPainterPath filledOutline() const { return outline(); }

 signals:
  // The action: emitted on a later turn of the main run loop in its default mode.
  void clicked();

 protected:
  HXDrawnButton(QWidget* parent, qreal restingAlpha);

  virtual bool ignoresPointer() const { return false; }  // the own disabled flag
  virtual QColor hoverFill() const = 0;
  virtual QPainterPath outline() const = 0;
  // Top-left of the text box in widget coordinates, for a text of `textSize`.
  virtual QPointF textOrigin(QSizeF textSize) const = 0;
  // Draws over the text in the control's own buffer (the sharing button's sign).
  virtual void drawOverlay(class QPainter&, QSizeF) {}
  virtual void pointerEntered() {}
  void setTextStringStored(const QString& text) { textString_ = text; }

  // Corner-by-corner outline, counter-clockwise from the bottom edge: bottom-left, bottom-right,
  // top-right, top-left. A rounded corner is a cubic curve whose control points both lie on the
  // corner point.
  QPainterPath cornerPath(bool bottomLeft, bool bottomRight, bool topRight, bool topLeft) const;

  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void hideEvent(QHideEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void entered();
  void exited();
  void resetLook();

  qreal restingAlpha_;
  bool mouseDown_ = false;
  bool mouseIn_ = false;
  bool forceResetBGColor_ = false;
  QColor backgroundColor_;
  QString textString_;
  QColor textColor_ = Qt::white;
  double textAlignment_ = 8;
  double textFontSize_ = 12;
  halvex::platform::HoverRegion* hover_ = nullptr;
};
