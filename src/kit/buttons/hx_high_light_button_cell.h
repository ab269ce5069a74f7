#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>
#include <QString>

class QPainter;
class QFont;

// The look of HXHighLightButton: a rounded rectangle (radius 3) filled with a two-colour gradient
// chosen by state, a thin border and a title whose colour follows the pressed state.
class HXHighLightButtonCell {
 public:
  enum class Fill { Pressed, Disabled, Hovered, Normal };

  bool myEnable = true;
  bool needHover = false;
  bool mouseEntered = false;
  QColor hLBeginBgColor, hLendBgColor;
  QColor normalBeginBgColor, normalendBgColor;
  QColor disableBeginBgColor, disableendBgColor;
  QColor normaltextColor, hLtextColor;
  QColor normalborderColor, hlborderColor;
  QColor btTextColor;     // stored only
  double btFontSize = 0;  // stored only
  double needAngle = 90;  // degrees; measured clockwise, as the view is flipped
  QColor hoverBeginBgColor, hoverEndBgColor;
  double borderWidth = 1.0;

  // The one fill that applies: pressed, then disabled, then hovered (with needHover), then normal.
  Fill fillFor(bool highlighted) const;

  void drawBezelWithFrame(QPainter& painter, const QRectF& frame, bool highlighted) const;
  void drawTitle(QPainter& painter, const QString& title, const QFont& font, const QRectF& frame,
                 bool highlighted) const;
  QPainterPath focusRingMaskWithFrame(const QRectF& frame) const;

  // The rounded outline; each corner a curve whose control points both lie on the corner.
  static QPainterPath bezierPathForRect(const QRectF& rect);
  static QRectF modifyRect(const QRectF& rect, float deltaX, float deltaY, float deltaW,
                           float deltaH);
};
