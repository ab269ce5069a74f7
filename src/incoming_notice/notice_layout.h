#pragma once

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QRegion>
#include <QSize>
#include <QSizeF>
#include <QString>

class QTextLayout;

// The notice's geometry as plain functions: where it comes up, how a drag moves it and how the
// caller's name sits in its column. All positions are in the main client's y-up global space.
namespace halvex::incoming_notice {

// The notice's size and the places of its parts, top-left coordinates inside the window.
struct NoticeMetrics {
  static constexpr qreal kWidth = 340;
  static constexpr qreal kHeight = 164;
  static constexpr qreal kCornerRadius = 6;
  // The close button's top-left corner, 10 points in from the window's top-left corner.
  static constexpr qreal kCloseInset = 10;
  static constexpr qreal kCloseSide = 14;
  static constexpr qreal kAvatarSide = 56;
  static constexpr QPointF kAvatarOrigin{28, 20};
  // The column the name wraps in: at the avatar's right, as tall as the insets at their largest
  // plus the height of one line.
  static constexpr QRectF kNameColumn{100, 0, 176, 96};
  static constexpr qreal kSpinnerSide = 24;
  static constexpr QPointF kSpinnerOrigin{290, 36};
  static constexpr QSizeF kButtonSize{130, 36};
  static constexpr qreal kButtonTop = 108;
  static constexpr qreal kAcceptLeft = 28;
  static constexpr qreal kEndLeft = 182;
  static constexpr qreal kNameFontSize = 13;
  static constexpr qreal kButtonFontSize = 13;
};

// The distance of the notice from the top right corner of the screen's full frame.
inline constexpr qreal kScreenCornerInset = 30;

// The origin that puts a window of `size` with its top right corner kScreenCornerInset from the
// top right corner of `screenFrame`.
QPointF noticeOrigin(const QRectF& screenFrame, const QSizeF& size);

// The origin after a drag by `pointerDelta` (pointer movement in y-up units) from `origin`; the
// window's top never rises above `visibleTop` (the top of the main screen's work area), while
// sideways and downwards it goes where the pointer takes it.
QPointF draggedOrigin(const QPointF& origin, const QPointF& pointerDelta, qreal windowHeight,
                      qreal visibleTop);

// The window's visible shape without a compositor: `size` with corners of `radius` rounded, a pixel
// in when its centre lies in the rounded rectangle. The same at all four corners (mirrored), so
// the painted white matches it pixel for pixel.
QRegion roundedShape(const QSize& size, qreal radius);

// The name's lines wrapped at `width` in `font`, at word boundaries where there are any (a long
// word breaks anywhere), laid out from the top; no name reaches the height limit.
void layOutWrappedText(QTextLayout& layout, qreal width);
// The height of those lines.
qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width);

// The longest name shown, in UTF-16 code units: more than the column holds, and a bound on the
// text layout's work for a hostile name.
inline constexpr int kMaxShownNameLength = 512;
// The name as the label shows it: longer names are cut, never inside a surrogate pair, and end
// with an ellipsis.
QString shownName(const QString& name);

// The name label's distance from the top and from the bottom of its column for a name of wrapped
// height `height`: one line (16 points or less) sits 40 from each edge, a taller name is centred
// in the column, and one taller than the column starts at its top.
qreal nameLabelInset(qreal height);

}  // namespace halvex::incoming_notice
