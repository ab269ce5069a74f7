#include "little_window/little_window_alert.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "kit/categories/hx_color.h"
#include "platform/view/system_font.h"

namespace {
constexpr int kOuterMargin = 4;  // from the window's sides
constexpr int kPadding = 8;      // inside the panel
constexpr int kGap = 8;          // between the message and the button
constexpr int kButtonWidth = 44;
constexpr int kButtonHeight = 24;
}  // namespace

LittleWindowAlert::LittleWindowAlert(QWidget* window) : QWidget(window) {
  message_ = new QLabel(this);
  message_->setTextFormat(Qt::PlainText);
  message_->setWordWrap(true);
  message_->setFont(halvex::platform::systemFont(12));
  message_->setStyleSheet("color: rgba(255,255,255,230); background: transparent;");
  button_ = new QPushButton(this);
  button_->setFont(halvex::platform::systemFont(12));
  button_->setStyleSheet(
      "QPushButton { color: white; background: #44B5FF; border: none; border-radius: 2px; }"
      "QPushButton:pressed { background: #2E8FD0; }");
  button_->setFocusPolicy(Qt::NoFocus);  // the shared application keeps the keyboard
  QObject::connect(button_, &QPushButton::clicked, this, &QWidget::hide);
  hide();
}

void LittleWindowAlert::showMessage(const QString& text, const QString& buttonTitle) {
  message_->setText(text);
  button_->setText(buttonTitle);
  place();
  show();
  raise();
}

void LittleWindowAlert::place() {
  const QWidget* window = parentWidget();
  const int mostWidth = window->width() - 2 * kOuterMargin;
  const int mostText = mostWidth - 2 * kPadding - kGap - kButtonWidth;
  const QFontMetrics metrics(message_->font());
  // One line when it fits; otherwise wrapped at the room there is, as high as its lines.
  const int oneLine = metrics.horizontalAdvance(message_->text());
  const int textWidth = std::min(oneLine + 1, mostText);
  const int textHeight =
      metrics.boundingRect(QRect(0, 0, textWidth, 10000), Qt::TextWordWrap, message_->text())
          .height();
  const int inner = std::max(textHeight, kButtonHeight);
  const int width = textWidth + 2 * kPadding + kGap + kButtonWidth;
  const int height = inner + 2 * kPadding;
  setGeometry((window->width() - width) / 2, std::max(0, (window->height() - height) / 2), width,
              height);
  message_->setGeometry(kPadding, kPadding + (inner - textHeight) / 2, textWidth, textHeight);
  button_->setGeometry(width - kPadding - kButtonWidth, kPadding + (inner - kButtonHeight) / 2,
                       kButtonWidth, kButtonHeight);
}

void LittleWindowAlert::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(255, 255, 255, 40));
  painter.setBrush(HXColor::Color()(0x1C202A, 1));
  painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}
