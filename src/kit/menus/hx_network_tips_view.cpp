#include "kit/menus/hx_network_tips_view.h"

#include <QLabel>
#include <QPainter>

#include "kit/categories/hx_color.h"
#include "kit/labels/label_text.h"

namespace {
constexpr qreal kRadius = 6;
constexpr qreal kTipFontSize = 12;
}  // namespace

HXNetworkTipsView::HXNetworkTipsView(QWidget* parent)
    : QWidget(parent), levelDescriptionLabel_(new QLabel(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  levelDescriptionLabel_->setFont(halvex::kit::systemFontOfSize(kTipFontSize));
  levelDescriptionLabel_->setTextFormat(Qt::PlainText);
  levelDescriptionLabel_->setAlignment(Qt::AlignCenter);
  QPalette palette = levelDescriptionLabel_->palette();
  palette.setColor(QPalette::WindowText, HXColor::titleColor()(1.0));
  levelDescriptionLabel_->setPalette(palette);
}

void HXNetworkTipsView::setLevelDescription(const QString& text) {
  levelDescriptionLabel_->setText(text);
}

QString HXNetworkTipsView::getLevelText() const { return levelDescriptionLabel_->text(); }

QPainterPath HXNetworkTipsView::bubbleOutline(QSizeF size) {
  // Written top-down: the arrow band is at the top (y 0 to 8), the body below it.
  const qreal minX = 0, maxX = size.width(), top = kArrowBand, bottom = size.height();
  QPainterPath path;
  path.moveTo(minX, bottom - kRadius);
  path.cubicTo(minX, bottom, minX, bottom, minX + kRadius, bottom);
  path.lineTo(maxX - kRadius, bottom);
  path.cubicTo(maxX, bottom, maxX, bottom, maxX, bottom - kRadius);
  path.lineTo(maxX, top + kRadius);
  path.cubicTo(maxX, top, maxX, top, maxX - kRadius, top);
  path.lineTo(minX + 22, top);
  path.lineTo(minX + 16, 0);  // the arrow's tip
  path.lineTo(minX + 10, top);
  path.lineTo(minX + kRadius, top);
  path.cubicTo(minX, top, minX, top, minX, top + kRadius);
  path.closeSubpath();
  return path;
}

void HXNetworkTipsView::resizeEvent(QResizeEvent*) {
  levelDescriptionLabel_->setGeometry(int(kTextInset), int(kArrowBand),
                                      std::max(0, width() - int(2 * kTextInset)),
                                      std::max(0, height() - int(kArrowBand)));
}

void HXNetworkTipsView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(bubbleOutline(size()), HXColor::Color()(0xFFFFFF, 1.0f));
}
