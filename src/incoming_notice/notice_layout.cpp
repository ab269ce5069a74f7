#include "incoming_notice/notice_layout.h"

#include <QTextLayout>
#include <QTextOption>
#include <algorithm>
#include <cmath>

namespace halvex::incoming_notice {

namespace {
constexpr qreal kOneLineHeight = 16;
constexpr qreal kOneLineInset = 40;
constexpr qreal kTallestCentredHeight = 96;
// No name reaches it; it only bounds the layout of a hostile one.
constexpr qreal kHeightLimit = 100000;
}  // namespace

QRegion roundedShape(const QSize& size, qreal radius) {
  const int width = size.width(), height = size.height();
  if (width <= 0 || height <= 0) return {};
  radius = std::clamp(radius, qreal(0), qreal(std::min(width, height)) / 2);
  QRegion shape(0, 0, width, height);
  const int rows = static_cast<int>(std::ceil(radius));
  for (int row = 0; row < rows; ++row) {
    // The row's pixel centres against the corner circle: how many pixels of the row lie outside.
    const qreal dy = radius - (row + 0.5);
    const qreal dx = std::sqrt(std::max(qreal(0), radius * radius - dy * dy));
    const int cut = std::max(0, static_cast<int>(std::ceil(radius - dx - 0.5)));
    if (cut == 0) continue;
    for (const int y : {row, height - 1 - row}) {
      shape -= QRegion(0, y, cut, 1);
      shape -= QRegion(width - cut, y, cut, 1);
    }
  }
  return shape;
}

QPointF noticeOrigin(const QRectF& screenFrame, const QSizeF& size) {
  // y-up: the frame's top edge is y + height.
  return {screenFrame.x() + screenFrame.width() - size.width() - kScreenCornerInset,
          screenFrame.y() + screenFrame.height() - size.height() - kScreenCornerInset};
}

QPointF draggedOrigin(const QPointF& origin, const QPointF& pointerDelta, qreal windowHeight,
                      qreal visibleTop) {
  QPointF moved = origin + pointerDelta;
  if (moved.y() + windowHeight > visibleTop) moved.setY(visibleTop - windowHeight);
  return moved;
}

void layOutWrappedText(QTextLayout& layout, qreal width) {
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.beginLayout();
  qreal height = 0;
  while (height < kHeightLimit) {
    QTextLine line = layout.createLine();
    if (!line.isValid()) break;
    line.setLineWidth(std::max<qreal>(width, 1));
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
}

qreal wrappedTextHeight(const QString& text, const QFont& font, qreal width) {
  if (text.isEmpty()) return 0;
  QTextLayout layout(text, font);
  layOutWrappedText(layout, width);
  qreal height = 0;
  for (int i = 0; i < layout.lineCount(); ++i) height += layout.lineAt(i).height();
  return std::min(height, kHeightLimit);
}

QString shownName(const QString& name) {
  if (name.size() <= kMaxShownNameLength) return name;
  qsizetype cut = kMaxShownNameLength - 1;
  if (name.at(cut - 1).isHighSurrogate()) --cut;
  return name.left(cut) + QChar(0x2026);
}

qreal nameLabelInset(qreal height) {
  if (height <= kOneLineHeight) return kOneLineInset;
  if (height <= kTallestCentredHeight) return kOneLineInset - (height - kOneLineHeight) / 2;
  return 0;
}

}  // namespace halvex::incoming_notice
