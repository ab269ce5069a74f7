#include "kit/buttons/toolbar_caption_layout.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

#include "platform/view/system_font.h"

namespace halvex::kit::toolbar_caption {

QFont font() { return platform::systemFont(kFontSize); }

Placement place(QSizeF bounds, QSizeF icon) {
  const qreal line = std::ceil(QFontMetricsF(font()).height());
  const qreal top = std::floor((bounds.height() - kIconBox - kIconToCaption - line) / 2);
  const qreal iconBottom = top + kIconBox;
  Placement placement;
  placement.icon = QRectF(
      QPointF(std::floor((bounds.width() - icon.width()) / 2), iconBottom - icon.height()), icon);
  placement.caption = QRectF(0, iconBottom + kIconToCaption, bounds.width(), line);
  return placement;
}

qreal fittingWidth(const QString& caption, qreal minimum, qreal maximum) {
  const qreal text = QFontMetricsF(font()).horizontalAdvance(caption);
  return std::clamp(std::ceil(text + 2 * kSidePadding), minimum, std::max(minimum, maximum));
}

QString shownCaption(const QString& caption, qreal width) {
  const QFontMetricsF metrics(font());
  if (metrics.horizontalAdvance(caption) <= width) return caption;
  return metrics.elidedText(caption, Qt::ElideRight, std::max<qreal>(0, width));
}

}  // namespace halvex::kit::toolbar_caption
