#pragma once

#include <QFont>
#include <QPixmap>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <cstdint>

namespace halvex::platform {
struct Screen;
}

// The overlay shown while the user holds the space bar to talk: a dark rounded 108 x 108 square
// in the lower middle of the screen with a microphone, a capsule that fills with the microphone
// level, and "temporarily unmuted". The view builds and owns its own borderless window, at the
// topmost level, that never takes focus (the space bar must keep reaching the application the
// user works in). Main thread only.
class HXSpaceUnmuteView : public QWidget {
 public:
  HXSpaceUnmuteView();
  ~HXSpaceUnmuteView() override;

  // Places the window on the main screen and shows it without activating it.
  void show();
  // Hides the window (built again first when dismissall dropped it).
  void dismiss();
  // Drops the window; the owner drops the overlay right after.
  void dismissall();

  // Sets the fill to value / max of the capsule at once. The same value twice is applied once;
  // a max of 0 or less draws nothing; the value is clamped to 0..max.
  void updateVolumeViewValue(std::int64_t value, std::int64_t max);

  bool isShowing() const { return isShowing_; }
  void setIsShowing(bool showing) { isShowing_ = showing; }

  // The overlay's window, built when there is none.
  QWidget* win();
  // The window if it exists now (does not build one).
  QWidget* existingWindow() const { return window_; }

  // The window's origin for a screen, in y-up global coordinates: centred on the screen's work
  // area, 140 above the screen's bottom edge.
  static QPointF originOnScreen(const halvex::platform::Screen& screen);

  // What the overlay shows now.
  double fillHeight() const { return fillHeight_; }
  std::int64_t volume() const { return volume_; }
  qreal scaleFactor() const { return scale_; }
  qreal textPixelSize() const;
  // The desktop's bold font at textPixelSize(), as every other text of the program: a family
  // asked for by name (the designers' Helvetica) is whatever fontconfig substitutes for it. Where
  // the text would run wider than textWidthLimit() at that size, the largest smaller size at which
  // it fits (8 at the least).
  QFont textFont() const;
  // How wide the text may be: the square less a small inset at each side.
  static qreal textWidthLimit();
  QString text() const { return text_; }

  static constexpr qreal kSizeHeight = 108.0;
  static constexpr qreal kHUDViewInitLocationY = 140.0;
  static constexpr qreal kBorderRedius = 5.0;
  static constexpr qreal kTextLayerY = 8.0;
  static constexpr qreal kTextFontSize = 14.0;
  static constexpr qreal kEnglishTextFontSize = 10.0;
  static constexpr double kMicViewWidth = 20.0;
  static constexpr double kMicViewHeight = 35.0;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* buildWindow();

  bool isShowing_ = false;
  std::int64_t volume_ = 0;
  double fillHeight_ = 0;
  qreal scale_ = 1.0;
  QString text_;
  QPixmap icon_;
  QPointer<QWidget> window_;
};
