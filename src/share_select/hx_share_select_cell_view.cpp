#include "share_select/hx_share_select_cell_view.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleHints>

#include "kit/categories/hx_color.h"

namespace {

// The inner frame sits inside the outer border; the picture inside the inner border.
constexpr int kOuterInset = 8;
constexpr int kInnerBorder = 3;
constexpr qreal kOuterSelectedWidth = 8;
constexpr qreal kInnerSelectedWidth = 3;
constexpr int kClickSlop = 4;  // pixels a second press may be away and still count

QColor outerColor(double alpha) { return HXColor::Color()(0xB5E2FE, static_cast<float>(alpha)); }

}  // namespace

HXShareSelectCellView::HXShareSelectCellView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover, true);
  setMouseTracking(true);
  setIsSelected(false);
}

QRect HXShareSelectCellView::imageViewFrame() const {
  const int inset = kOuterInset + kInnerBorder + 1;
  return rect().adjusted(inset, inset, -inset, -inset);
}

void HXShareSelectCellView::setCellImage(const QImage& image) {
  image_ = image;
  update();
}

void HXShareSelectCellView::setIsSelected(bool selected) {
  _isSelected = selected;
  if (selected) {
    outerWidth_ = kOuterSelectedWidth;
    outerColor_ = outerColor(1.0);
    innerWidth_ = kInnerSelectedWidth;
    innerColor_ = HXColor::Color()(0x44B5FF, 1.0f);
  } else {
    // The colours stay: only the widths go.
    outerWidth_ = 0;
    innerWidth_ = 0;
  }
  update();
}

void HXShareSelectCellView::enterEvent(QEnterEvent*) {
  outerWidth_ = kOuterSelectedWidth;
  outerColor_ = outerColor(0.5);
  update();
}

void HXShareSelectCellView::leaveEvent(QEvent*) {
  if (_isSelected) return;
  outerWidth_ = 0;
  update();
}

void HXShareSelectCellView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed(event->position().toPoint(), event->timestamp());
}

// Qt reports the second press of a double click here instead of as a press.
void HXShareSelectCellView::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressed(event->position().toPoint(), event->timestamp());
}

void HXShareSelectCellView::pressed(QPoint position, std::uint64_t timestamp) {
  const auto interval =
      static_cast<std::uint64_t>(QApplication::styleHints()->mouseDoubleClickInterval());
  // X time is 32 bits of milliseconds and wraps; the difference is taken in its width.
  const auto sinceLast = [&] {
    return std::uint64_t{static_cast<std::uint32_t>(timestamp - *lastPressTime_)};
  };
  const bool continues = lastPressTime_ && sinceLast() <= interval &&
                         (position - lastPressPosition_).manhattanLength() <= kClickSlop;
  clickCount_ = continues ? clickCount_ + 1 : 1;
  lastPressTime_ = timestamp;
  lastPressPosition_ = position;
  // The block may rebuild the grid and delete this cell: copy what it needs first.
  const CellModelPtr model = _model;
  if (clickCount_ == 2) {
    if (auto block = _doubleClick) block(model);
  } else if (clickCount_ == 1) {
    if (auto block = _singleClick) block(model);
  }
}

void HXShareSelectCellView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  QPainterPath card;
  card.addRoundedRect(QRectF(rect()), 3, 3);
  painter.fillPath(card, Qt::white);

  const QRect area = imageViewFrame();
  if (!area.isEmpty()) {
    // The image view's frame goes around the picture, aspect-fitted, shrunk only and centred;
    // a source without a picture (a minimised window) keeps the frame of the whole image view,
    // so that its cell looks like the others.
    QRectF target = area;
    if (!image_.isNull()) {
      QSizeF size = image_.size();
      if (size.width() > area.width() || size.height() > area.height()) {
        size.scale(area.size(), Qt::KeepAspectRatio);
      }
      target = QRectF(QPointF(), size);
      target.moveCenter(QRectF(area).center());
      painter.drawImage(target, image_);
    }
    painter.setPen(QPen(HXColor::Color()(0xDCE3E7, 1.0f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(target.adjusted(-0.5, -0.5, 0.5, 0.5), 2, 2);
  }

  painter.setBrush(Qt::NoBrush);
  if (outerWidth_ > 0) {
    painter.setPen(QPen(outerColor_, outerWidth_));
    const qreal half = outerWidth_ / 2;
    painter.drawRect(QRectF(rect()).adjusted(half, half, -half, -half));
  }
  if (innerWidth_ > 0) {
    painter.setPen(QPen(innerColor_, innerWidth_));
    const qreal half = innerWidth_ / 2;
    const QRectF inner =
        QRectF(rect()).adjusted(kOuterInset, kOuterInset, -kOuterInset, -kOuterInset);
    painter.drawRoundedRect(inner.adjusted(half, half, -half, -half), 3, 3);
  }
}
