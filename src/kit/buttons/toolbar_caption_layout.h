#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

// One layout for the content bar's icon-over-caption controls (the toolbar buttons and the
// microphone button), so that every caption of the row stands on the same baseline and each
// button is wide enough for its caption.
namespace halvex::kit::toolbar_caption {

inline constexpr qreal kFontSize = 10;
// The icon box every icon stands in (on its bottom edge): a taller icon grows upwards, so the
// caption below it does not move.
inline constexpr qreal kIconBox = 24;
inline constexpr qreal kIconToCaption = 4;
// Room on each side of a caption: two neighbouring captions are at least twice this apart, well
// more than the space between two words of one caption.
inline constexpr qreal kSidePadding = 8;

QFont font();

struct Placement {
  QRectF icon;     // natural size, top-left coordinates
  QRectF caption;  // the caption's line box, as wide as the bounds
};

// Places an icon and its caption line in `bounds`: icon box, gap and caption line together are
// centred vertically; the icon stands centred on the icon box's bottom edge. Whole pixels, so
// the same bounds give every button the same caption line.
Placement place(QSizeF bounds, QSizeF icon);

// The width that shows `caption` whole with its side padding, at least `minimum` and at most
// `maximum` (a longer caption is cut with an ellipsis, see shownCaption).
qreal fittingWidth(const QString& caption, qreal minimum, qreal maximum);

// The caption as shown in a button of `width`: whole when it fits, else cut at its tail with an
// ellipsis (only a caption longer than fittingWidth's maximum meets that in the bar).
QString shownCaption(const QString& caption, qreal width);

}  // namespace halvex::kit::toolbar_caption
