#include "kit/menus/recording_row_view.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "kit/categories/hx_color.h"
#include "kit/labels/label_text.h"
#include "kit/support/kit_texts.h"
#include "platform/view/hover_region.h"
#include "shell/bundle/bundle.h"

namespace halvex::kit {

namespace {
constexpr qreal kLabelFontSize = 12;
}

RecordingRowView::RecordingRowView(QWidget* parent, std::function<void()> clicked)
    : QWidget(parent),
      label_(new QLabel(this)),
      icon_(new QLabel(this)),
      clicked_(std::move(clicked)),
      hover_(new platform::HoverRegion(
          this, {[this] { setHovered(true); }, [this] { setHovered(false); }, {}})) {
  setAttribute(Qt::WA_TranslucentBackground);
  label_->setFont(systemFontOfSize(kLabelFontSize));
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  label_->setTextFormat(Qt::PlainText);
  icon_->setPixmap(
      bundle::imageNamed(QStringLiteral("meeting_recording_icon"), devicePixelRatioF()));
  icon_->setAttribute(Qt::WA_TransparentForMouseEvents);
  icon_->hide();
}

void RecordingRowView::setLook(const RecordingRowLook& look) {
  label_->setText(withoutPlaceholders(kitLocalizedString(look.textKey.toUtf8().constData())));
  QPalette palette = label_->palette();
  palette.setColor(QPalette::WindowText, look.dimmed ? HXColor::white()(0.4) : QColor(Qt::white));
  label_->setPalette(palette);
  icon_->setVisible(look.iconShown);
}

bool RecordingRowView::isIconShown() const { return !icon_->isHidden(); }

void RecordingRowView::setHovered(bool hovered) {
  hovered_ = hovered;
  update();
}

void RecordingRowView::resizeEvent(QResizeEvent*) {
  const int iconX = width() - kRightMargin - kIconSize;
  label_->setGeometry(kLeftMargin, 0, std::max(0, iconX - kLabelToIcon - kLeftMargin), height());
  icon_->setGeometry(iconX, (height() - kIconSize) / 2, kIconSize, kIconSize);
}

void RecordingRowView::paintEvent(QPaintEvent*) {
  if (!hovered_) return;
  QPainter painter(this);
  painter.fillRect(rect(), HXColor::Color()(0x44B5FF, 0.8f));
}

void RecordingRowView::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void RecordingRowView::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click && clicked_) clicked_();
}

}  // namespace halvex::kit
