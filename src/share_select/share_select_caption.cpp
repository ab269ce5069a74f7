#include "share_select/share_select_caption.h"

#include <QFontMetrics>
#include <QPainter>

#include "kit/categories/hx_color.h"
#include "platform/view/system_font.h"

namespace {
constexpr int kIconSide = 16;
}

ShareSelectCaption::ShareSelectCaption(const QString& text, QWidget* parent)
    : QWidget(parent), text_(text) {
  setFont(halvex::platform::systemFont(12));
  setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void ShareSelectCaption::setIcon(const QImage& icon) {
  icon_ = icon;
  update();
}

void ShareSelectCaption::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int iconWidth = icon_.isNull() ? 0 : kIconSide;
  const QFontMetrics metrics(font());
  const QString shown = metrics.elidedText(text_, Qt::ElideRight, width() - iconWidth);
  const int textWidth = metrics.horizontalAdvance(shown);
  const int left = (width() - textWidth - iconWidth) / 2;
  if (iconWidth) {
    painter.drawImage(QRect(left, (height() - kIconSide) / 2, kIconSide, kIconSide), icon_);
  }
  painter.setPen(HXColor::Color()(0x393946, 0.9f));
  painter.drawText(QRect(left + iconWidth, 0, textWidth + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, shown);
}
