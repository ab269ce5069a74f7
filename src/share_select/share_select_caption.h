#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// The caption under a cell: the source's icon (windows only) hugging its title on the left, both
// centred, the title elided at the tail in 12-point text of 0x393946 at alpha 0.9.
class ShareSelectCaption : public QWidget {
  Q_OBJECT

 public:
  ShareSelectCaption(const QString& text, QWidget* parent);
  QString text() const { return text_; }
  void setIcon(const QImage& icon);
  const QImage& icon() const { return icon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QImage icon_;
};
