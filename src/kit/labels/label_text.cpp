#include "kit/labels/label_text.h"

#include <QPainter>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/view/system_font.h"

namespace halvex::kit {

namespace {

// Wide enough that no label text ever wraps while it is measured.
constexpr qreal kUnboundedLineWidth = 1.0e6;
constexpr qreal kDefaultSystemFontSize = 13;
constexpr qreal kLargestFontSize = 512;

const QString& ellipsis() {
  static const QString text(QChar(0x2026));
  return text;
}

// Lays the text out on one unwrapped line; the caller reads or draws that line.
class OneLine {
 public:
  OneLine(const QString& text, const QFont& font) : layout_(text, font) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // Absolute left: right-to-left text too starts at x 0, the caller places the line.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    layout_.setTextOption(option);
    layout_.setCacheEnabled(true);
    layout_.beginLayout();
    line_ = layout_.createLine();
    if (line_.isValid()) {
      line_.setLineWidth(kUnboundedLineWidth);
      line_.setPosition(QPointF(0, 0));
    }
    layout_.endLayout();
  }

  QSizeF size() const {
    if (!line_.isValid() || layout_.text().isEmpty()) return {0, 0};
    return {line_.naturalTextWidth(), line_.height()};
  }

  void draw(QPainter& painter, QPointF at) const { layout_.draw(&painter, at); }

 private:
  QTextLayout layout_;
  QTextLine line_;
};

}  // namespace

TextAlignmentCode alignmentFromValue(double value) {
  if (!std::isfinite(value)) return TextAlignmentCode::Natural;
  const double code = std::trunc(value);
  if (code < 0 || code > 4) return TextAlignmentCode::Natural;
  return static_cast<TextAlignmentCode>(static_cast<int>(code));
}

QFont systemFontOfSize(qreal logicalPixels) {
  // A size of 0 (or nonsense) asks for the default label size, as the system font does.
  const bool usable = std::isfinite(logicalPixels) && logicalPixels > 0;
  return platform::systemFont(usable ? std::min<qreal>(logicalPixels, kLargestFontSize)
                                     : kDefaultSystemFontSize);
}

QSizeF naturalTextSize(const QString& text, const QFont& font) {
  if (text.isEmpty()) return {0, 0};
  return OneLine(text, font).size();
}

QSizeF naturalTextSize(const LabelText& label) {
  return naturalTextSize(label.text, systemFontOfSize(label.fontSize));
}

QString truncatedTail(const QString& text, const QFont& font, qreal width) {
  if (text.isEmpty()) return text;
  if (!(width > 0)) return {};
  if (naturalTextSize(text, font).width() <= width) return text;
  if (naturalTextSize(ellipsis(), font).width() > width) return {};

  // Candidate cut points: the grapheme boundaries, so a cluster or surrogate pair stays whole.
  std::vector<qsizetype> cuts;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  for (qsizetype at = finder.toNextBoundary(); at > 0 && at < text.size();
       at = finder.toNextBoundary())
    cuts.push_back(at);

  // The widths of prefix + ellipsis grow with the prefix: find the longest that fits.
  QString best = ellipsis();
  std::size_t low = 0, high = cuts.size();
  while (low < high) {
    const std::size_t mid = (low + high) / 2;
    QString candidate = text.left(cuts[mid]) + ellipsis();
    if (naturalTextSize(candidate, font).width() <= width) {
      best = std::move(candidate);
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return best;
}

QColor effectiveTextColor(const LabelText& label) {
  return label.color.isValid() ? label.color : QColor(Qt::black);
}

qreal alignedTextOffset(TextAlignmentCode alignment, qreal rectWidth, qreal textWidth,
                        bool rightToLeft) {
  const qreal spare = rectWidth - textWidth;
  switch (alignment) {
    case TextAlignmentCode::Right:
      return spare;
    case TextAlignmentCode::Center:
      return spare / 2;
    case TextAlignmentCode::Justified:
    case TextAlignmentCode::Natural:
      return rightToLeft ? spare : 0;
    case TextAlignmentCode::Left:
      break;
  }
  return 0;
}

void drawLabelText(QPainter& painter, const QRectF& rect, const LabelText& label) {
  if (label.text.isEmpty() || !(rect.width() > 0)) return;
  const QFont font = systemFontOfSize(label.fontSize);
  const QString shown = truncatedTail(label.text, font, rect.width());
  if (shown.isEmpty()) return;
  const OneLine line(shown, font);
  const qreal x = rect.x() + alignedTextOffset(label.alignment, rect.width(), line.size().width(),
                                               label.text.isRightToLeft());
  painter.save();
  painter.setPen(effectiveTextColor(label));
  line.draw(painter, QPointF(x, rect.y()));
  painter.restore();
}

}  // namespace halvex::kit
