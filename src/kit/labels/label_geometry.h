#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <optional>

// Geometry of the kit's labels. Their layouts are written bottom-up (origin at the bottom left, y
// upwards); widgets draw top-down, so each rect is converted once, here.
namespace halvex::kit {

// A rect given with a bottom-left origin inside bounds of height `boundsHeight`, in top-left
// coordinates.
QRectF fromBottomUp(const QRectF& bottomUpRect, qreal boundsHeight);

// The text rect of a label whose text is centred on its own height and raised by `raise` (a
// positive value moves it up), with the given x and width.
QRectF centredTextRect(QSizeF bounds, qreal textHeight, qreal x, qreal width, qreal raise = 0);

// Which corners of a label are rounded.
struct RoundedCorners {
  bool leftTop = false;
  bool leftBottom = false;
  bool rightTop = false;
  bool rightBottom = false;
};

// The outline of a label with per-corner rounding. A radius of 0 means 10. Each rounded corner is
// a cubic curve whose two control points lie on the corner itself (a softer bend than an arc).
QPainterPath cornerOutline(const QRectF& bounds, qreal cornerRadius, RoundedCorners corners);

// What the corner label holds before its text. An image that is hidden or missing is nullopt.
struct CornerContent {
  std::optional<QSizeF> firstImage;
  std::optional<QSizeF> secondImage;
  qreal inset = 0;        // left and right inset of the content
  qreal imageGap = 6.0;   // between the images and the text
  qreal textRaise = 1.0;  // text raised above its centred position
};

struct CornerContentLayout {
  std::optional<QRectF> firstImage;  // top-left coordinates, natural size
  std::optional<QRectF> secondImage;
  QRectF text;
};

// Places the images and the text inside `bounds` (images centred vertically at natural size; an
// image taller than the label stands on its bottom edge).
CornerContentLayout layoutCornerContent(QSizeF bounds, const CornerContent& content,
                                        QSizeF textSize);

// The width at which the whole content fits: the text rect is then 2 wider than the text.
qreal cornerContentWidth(const CornerContent& content, qreal textWidth);

// The tooltip's width for a text width (its text has 8 on each side and half a unit to spare).
qreal toolTipWidthForTextWidth(qreal textWidth);

}  // namespace halvex::kit
