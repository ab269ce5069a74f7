#pragma once

#include <QImage>
#include <QWidget>

// The caller's picture in a circle, scaled to fill it. Without a picture it shows an empty disc.
class HXNoticeAvatarView : public QWidget {
 public:
  explicit HXNoticeAvatarView(QWidget* parent = nullptr);

  const QImage& image() const { return image_; }
  // A null image empties the view.
  void setImage(const QImage& image);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QImage image_;
};
