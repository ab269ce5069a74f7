#include "incoming_notice/notice_name_label.h"

#include <QPainter>
#include <QTextLayout>

#include "incoming_notice/notice_layout.h"

HXNoticeNameLabel::HXNoticeNameLabel(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HXNoticeNameLabel::setText(const QString& text) {
  text_ = text;
  setAccessibleName(text);
  update();
}

void HXNoticeNameLabel::setTextColor(const QColor& color) {
  color_ = color;
  update();
}

void HXNoticeNameLabel::paintEvent(QPaintEvent*) {
  if (text_.isEmpty()) return;
  QTextLayout layout(text_, font());
  halvex::incoming_notice::layOutWrappedText(layout, width());
  QPainter painter(this);
  painter.setClipRect(rect());
  painter.setPen(color_);
  layout.draw(&painter, QPointF(0, 0));
}
