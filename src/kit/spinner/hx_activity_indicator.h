#pragma once

#include <QPixmap>
#include <QWidget>
#include <memory>

#include "platform/runloop/clock.h"

namespace halvex::platform {
class TimerSource;
}

// The kit's spinner: shows its image and turns it clockwise about its centre, one turn a second,
// until stopped. The turn follows the run loop's clock (a test's virtual clock too), redrawn on a
// run-loop timer in every mode, so it keeps turning while a modal loop runs.
//
// Threads: the widget belongs to the main thread. startAnimating and stopAnimating may be called
// from any thread: on the main thread they act at once, so a start followed by a stop leaves the
// spinner stopped; from another thread they are posted to the main thread in call order.
class HXActivityIndicator : public QWidget {
 public:
  explicit HXActivityIndicator(QWidget* parent = nullptr);
  ~HXActivityIndicator() override;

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
  void tick();

  QPixmap image_;
  std::unique_ptr<halvex::platform::TimerSource> frameTimer_;
  halvex::platform::Clock::TimePoint startedAt_{};
  qreal angle_ = 0;
};
