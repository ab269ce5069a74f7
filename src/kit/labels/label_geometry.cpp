#include "kit/labels/label_geometry.h"

#include <algorithm>
#include <cmath>

namespace halvex::kit {

namespace {
constexpr qreal kDefaultCornerRadius = 10.0;
constexpr qreal kImageSpacing = 4.0;  // between the first and the second image
constexpr qreal kTextSlack = 2.0;     // the corner label's text rect is this much wider
constexpr qreal kToolTipPadding = 16.5;
}  // namespace

QRectF fromBottomUp(const QRectF& r, qreal boundsHeight) {
  return QRectF(r.x(), boundsHeight - r.y() - r.height(), r.width(), r.height());
}

QRectF centredTextRect(QSizeF bounds, qreal textHeight, qreal x, qreal width, qreal raise) {
  const qreal bottomUpY = (bounds.height() - textHeight) / 2 + raise;
  return fromBottomUp(QRectF(x, bottomUpY, width, textHeight), bounds.height());
}

QPainterPath cornerOutline(const QRectF& b, qreal cornerRadius, RoundedCorners corners) {
  const qreal r = cornerRadius == 0 ? kDefaultCornerRadius : cornerRadius;
  // Walk bottom-left, bottom-right, top-right, top-left as the bottom-up layout does; in top-left
  // coordinates the bottom edge is b.bottom().
  const qreal minX = b.left(), maxX = b.right(), top = b.top(), bottom = b.bottom();
  QPainterPath path;
  if (corners.leftBottom) {
    path.moveTo(minX, bottom - r);
    path.cubicTo(minX, bottom, minX, bottom, minX + r, bottom);
  } else {
    path.moveTo(minX, bottom);
  }
  if (corners.rightBottom) {
    path.lineTo(maxX - r, bottom);
    path.cubicTo(maxX, bottom, maxX, bottom, maxX, bottom - r);
  } else {
    path.lineTo(maxX, bottom);
  }
  if (corners.rightTop) {
    path.lineTo(maxX, top + r);
    path.cubicTo(maxX, top, maxX, top, maxX - r, top);
  } else {
    path.lineTo(maxX, top);
  }
  if (corners.leftTop) {
    path.lineTo(minX + r, top);
    path.cubicTo(minX, top, minX, top, minX, top + r);
  } else {
    path.lineTo(minX, top);
  }
  path.closeSubpath();  // the fill closes it anyway
  return path;
}

CornerContentLayout layoutCornerContent(QSizeF bounds, const CornerContent& c, QSizeF text) {
  const qreal h = bounds.height();
  CornerContentLayout out;
  qreal contentEnd = 0;
  auto imageRect = [h](qreal x, QSizeF size) {
    const qreal y = (h - std::min(size.height(), h)) / 2;
    return fromBottomUp(QRectF(QPointF(x, y), size), h);
  };
  if (c.firstImage) {
    out.firstImage = imageRect(c.inset, *c.firstImage);
    contentEnd = c.inset + c.firstImage->width();
  }
  if (c.secondImage) {
    const qreal firstWidth = c.firstImage ? std::trunc(c.firstImage->width()) : 0;
    out.secondImage = imageRect(c.inset + firstWidth + kImageSpacing, *c.secondImage);
    contentEnd = c.inset + (c.firstImage ? c.firstImage->width() : 0) + kImageSpacing +
                 c.secondImage->width();
  }
  const qreal textX = contentEnd > 0 ? contentEnd + c.imageGap : c.inset;
  out.text = centredTextRect(bounds, text.height(), textX,
                             bounds.width() - textX - c.inset + kTextSlack, c.textRaise);
  return out;
}

qreal cornerContentWidth(const CornerContent& c, qreal textWidth) {
  qreal width = c.inset;
  if (c.firstImage) width += c.firstImage->width();
  if (c.secondImage) width += kImageSpacing + c.secondImage->width();
  if (c.firstImage || c.secondImage) width += c.imageGap;
  return width + textWidth + c.inset;
}

qreal toolTipWidthForTextWidth(qreal textWidth) { return textWidth + kToolTipPadding; }

}  // namespace halvex::kit
