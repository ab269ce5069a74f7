#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// The one line of text every label of the kit draws, and how it is measured, truncated and drawn.
// Window layouts size their labels from these measurements, so they are plain functions that need
// no widget.
namespace halvex::kit {

// Text-alignment codes as window layouts store them. Never renumber: layouts keep the numbers.
enum class TextAlignmentCode : int {
  Left = 0,
  Right = 1,
  Center = 2,
  Justified = 3,
  Natural = 4,
};

// A stored alignment value (some labels keep it as a floating-point number) truncated to its
// code. Values outside 0..4, NaN included, read as natural.
TextAlignmentCode alignmentFromValue(double value);

// A label's display text: the text and the three attributes it is drawn with.
struct LabelText {
  QString text;
  // Invalid means "no colour given": drawn in the default text colour, black.
  QColor color;
  // The system font's size in logical pixels (the unit window layouts use).
  qreal fontSize = 12.0;
  TextAlignmentCode alignment = TextAlignmentCode::Left;
  // Indent of the lines after the first. The labels draw one line with tail truncation, so it
  // never moves their text; it is kept because measuring callers compare display texts.
  qreal headIndent = 0.0;
};

// The system font at a size in logical pixels; 0 or less gives the default size, 13.
QFont systemFontOfSize(qreal logicalPixels);

// The natural size (tw, th) of the text on one line: its advance and its line height, fallback
// fonts included (Chinese text takes its glyphs and its height from the CJK font). An empty text
// measures (0, 0).
QSizeF naturalTextSize(const QString& text, const QFont& font);
QSizeF naturalTextSize(const LabelText& label);

// The text as drawn into `width`: unchanged when it fits, else the longest leading part (whole
// characters, never half a surrogate pair or cluster) followed by an ellipsis "…". Empty when not
// even the ellipsis fits.
QString truncatedTail(const QString& text, const QFont& font, qreal width);

// The colour text is drawn in: the label's, else black.
QColor effectiveTextColor(const LabelText& label);

// Draws the text into `rect` (top-left coordinates) on one line, tail-truncated to the rect's
// width and placed by the alignment; justified and natural place it as left-to-right text does
// (at the left, or at the right for right-to-left text).
void drawLabelText(QPainter& painter, const QRectF& rect, const LabelText& label);

// Where a text of width `textWidth` starts inside a rect of width `rectWidth` for an alignment.
qreal alignedTextOffset(TextAlignmentCode alignment, qreal rectWidth, qreal textWidth,
                        bool rightToLeft);

}  // namespace halvex::kit
