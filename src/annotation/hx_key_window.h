#pragma once

#include <QImage>
#include <QWidget>

// The cover window: a transparent, borderless top-level that lies over the shared display and
// holds the canvas. Without a compositor, while the user draws, it shows a picture of the screen
// beneath it (transparent pixels would show black) - see ScreenCaptureCoverWC.
class HXKeyWindow : public QWidget {
 public:
  explicit HXKeyWindow(QWidget* parent = nullptr);

  // The picture of what lies beneath, at the window's size; null shows nothing (transparent).
  void setBackdrop(const QImage& backdrop);
  bool hasBackdrop() const { return !backdrop_.isNull(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage backdrop_;
};
