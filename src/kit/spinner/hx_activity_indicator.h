#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// The kit's spinner: shows its image and turns it clockwise about its centre, one turn a second,
// until stopped.
//
// Threads: the widget belongs to the main thread. startAnimating and stopAnimating may be called
// from any thread: on the main thread they act at once, so a start followed by a stop leaves the
// spinner stopped; from another thread they are posted to the main thread in call order.
class HXActivityIndicator : public QWidget {
 public:
  explicit HXActivityIndicator(QWidget* parent = nullptr);

  QPixmap image() const { return image_; }
  void setImage(const QPixmap& image);

  // Starts turning and shows the spinner, unless it is turning already.
  void startAnimating();
  // Stops turning and hides the spinner.
  void stopAnimating();

  bool isAnimating() const;
  // The current turn in degrees, 0 to 360 (clockwise on screen).
  qreal rotationAngle() const { return angle_; }

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void startOnMain();
  void stopOnMain();

  QPixmap image_;
  QVariantAnimation* rotation_ = nullptr;
  qreal angle_ = 0;
};
