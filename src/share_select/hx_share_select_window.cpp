#include "share_select/hx_share_select_window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include "kit/buttons/hx_hover_button.h"
#include "kit/categories/halvex_image.h"
#include "kit/categories/hx_color.h"
#include "kit/categories/tc_extention.h"
#include "kit/labels/hx_flipped_view.h"
#include "platform/view/system_font.h"

namespace {

constexpr int kShareWidth = 96;
constexpr int kShareHeight = 32;

QLabel* tipText(QWidget* parent, const QString& text, int pixels, double alpha) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFont(halvex::platform::systemFont(pixels));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(57, 57, 71, static_cast<int>(alpha * 255)));
  label->setPalette(palette);
  return label;
}

// The grid's scroll area takes the focus when the picker is activated, and draws no focus
// indicator: a focus change repaints nothing (Qt's default repaints the whole area, and right after
// the show that paint would wait for the server ahead of the grid).
class GridScrollArea : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  void focusInEvent(QFocusEvent*) override {}
  void focusOutEvent(QFocusEvent*) override {}
};

}  // namespace

HXShareSelectWindow::HXShareSelectWindow(QWidget* parent) : QWidget(parent) {
  resize(kWidth, kTitleHeight + kScrollHeight + kBottomHeight);
  setAutoFillBackground(false);
  // The picker looks the same focused or not. One colour group for both also spares a repaint
  // of the whole window each time it gains or loses the focus, the first time right after the
  // show, when the grid is waiting to be painted.
  QPalette sameWhenInactive = palette();
  for (int role = 0; role < QPalette::NColorRoles; ++role) {
    const auto colourRole = static_cast<QPalette::ColorRole>(role);
    sameWhenInactive.setBrush(QPalette::Inactive, colourRole,
                              sameWhenInactive.brush(QPalette::Active, colourRole));
  }
  setPalette(sameWhenInactive);

  title_ = new QLabel(this);
  title_->setAlignment(Qt::AlignCenter);
  title_->setFont(halvex::platform::boldSystemFont(13));
  title_->setGeometry(40, 0, kWidth - 80, kTitleHeight);

  auto* close = new QPushButton(QStringLiteral("\u2715"), this);
  close->setObjectName(QStringLiteral("closeButton"));
  close->setFlat(true);
  close->setFocusPolicy(Qt::NoFocus);
  close->setGeometry(kWidth - 36, 6, 28, 28);
  connect(close, &QPushButton::clicked, this, &HXShareSelectWindow::closeClicked);

  scrollView_ = new GridScrollArea(this);
  scrollView_->setGeometry(0, kTitleHeight, kWidth, kScrollHeight);
  scrollView_->setFrameShape(QFrame::NoFrame);
  scrollView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scrollView_->setWidgetResizable(false);
  scrollView_->setStyleSheet(QStringLiteral("QScrollArea { background: #F4F5F8; }"));
  flippedView_ = new HXFlippedView;
  flippedView_->setAutoFillBackground(true);
  QPalette documentPalette = flippedView_->palette();
  documentPalette.setColor(QPalette::Window, QColor(0xF4, 0xF5, 0xF8));
  flippedView_->setPalette(documentPalette);
  scrollView_->setWidget(flippedView_);

  bottomView_ = new QWidget(this);
  bottomView_->setGeometry(0, kTitleHeight + kScrollHeight, kWidth, kBottomHeight);
  TCExtention::setBackgroundColor(bottomView_, HXColor::Color()(0xE7E9EF, 1.0f));

  audioBtn_ = new QCheckBox(bottomView_);
  audioBtn_->setGeometry(20, (kBottomHeight - 20) / 2, 260, 20);
  audioBtn_->setFont(halvex::platform::systemFont(13));
  annotationBtn_ = new QCheckBox(bottomView_);
  annotationBtn_->setGeometry(290, (kBottomHeight - 20) / 2, 300, 20);
  annotationBtn_->setFont(halvex::platform::systemFont(13));

  shareBtn_ = new HXHoverButton(bottomView_);
  shareBtn_->setGeometry(kWidth - 20 - kShareWidth, (kBottomHeight - kShareHeight) / 2, kShareWidth,
                         kShareHeight);
}

void HXShareSelectWindow::setWindowTitleText(const QString& title) {
  setWindowTitle(title);
  title_->setText(title);
}

void HXShareSelectWindow::addFunctionDisabledView(const QString& line1, const QString& line2) {
  removeFunctionDisabledView();
  // Laid out bottom-up in the original, converted here: a y-up offset b from the bottom of a view
  // of height H is the top-left y H - b - height.
  const int w = scrollView_->width();
  const int h = scrollView_->height();
  disableTipView_ = new QWidget(scrollView_);
  disableTipView_->setObjectName(QStringLiteral("disableTipView"));
  disableTipView_->setGeometry(0, 0, w, h);
  disableTipView_->setAutoFillBackground(true);
  QPalette palette = disableTipView_->palette();
  palette.setColor(QPalette::Window, QColor(0xF4, 0xF5, 0xF8));
  disableTipView_->setPalette(palette);
  auto* icon = new QLabel(disableTipView_);
  icon->setPixmap(Halvex::imageNamed(QStringLiteral("diableFunction")));
  icon->setScaledContents(true);
  icon->setGeometry((w - 40) / 2, h - (h - 165) - 40, 40, 40);
  tipText(disableTipView_, line1, 14, 0.8)->setGeometry(0, h - (h - 203) - 18, w, 18);
  tipText(disableTipView_, line2, 12, 0.6)->setGeometry(0, h - (h - 231) - 21, w, 21);
  disableTipView_->show();
  disableTipView_->raise();
}

void HXShareSelectWindow::removeFunctionDisabledView() {
  delete disableTipView_;
  disableTipView_ = nullptr;
}

void HXShareSelectWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    emit closeClicked();
    return;
  }
  QWidget::keyPressEvent(event);
}

void HXShareSelectWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(HXColor::Color()(0xDCE3E7, 1.0f));
  painter.drawLine(0, kTitleHeight - 1, width(), kTitleHeight - 1);
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
