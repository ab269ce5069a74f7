#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// The caller's name, wrapped over as many lines as it needs exactly as the notice measures it
// (notice_layout.h), drawn from the top and clipped to the label. Plain text: a name is never
// markup. Presses pass through to the window, which the user drags by its background.
class HXNoticeNameLabel : public QWidget {
 public:
  explicit HXNoticeNameLabel(QWidget* parent = nullptr);

  QString text() const { return text_; }
  void setText(const QString& text);
  void setTextColor(const QColor& color);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QString text_;
  QColor color_ = Qt::black;
};
