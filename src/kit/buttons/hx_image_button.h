#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>

#include "kit/buttons/hx_pressable.h"

namespace halvex::platform {
class HoverRegion;
}

// Where a button puts its image against its caption.
enum class HXImagePosition { ImageOnly, ImageAbove, ImageLeft };

// What the image-and-caption buttons share (HXHoverButton, HXToolbarButton, TCTabButton): a layer
// fill, the image and caption colour the subclass chose for its state, a hover region over the
// current bounds and one rule for acting: canAct() is asked on release (mouse), on key release
// (keyboard) and on an accessibility press, so a button disabled by any flag, also between press
// and release, acts by no path. Clicks are reported by QAbstractButton::clicked at the release.
//
// Main thread only.
class HXImageButton : public QAbstractButton, public HXPressable {
  Q_OBJECT

 public:
  // The image shown now (the "cell's image").
  QPixmap shownImage() const { return shownImage_; }
  void setShownImage(const QPixmap& image);

  // Recolours the caption; a button without a caption keeps none.
  virtual void setTitleColor(const QColor& color);
  // The caption colour applied now; invalid when none was applied.
  QColor appliedTitleColor() const { return captionColor_; }

  HXImagePosition imagePosition() const { return imagePosition_; }
  void setImagePosition(HXImagePosition position);

  // The layer fill shown now (invalid: none).
  QColor shownFill() const;

  bool mouseEntered() const { return mouseEntered_; }
  void setMouseEntered(bool entered);

  // Recomputes the look from the flags, images and colours.
  virtual void updateButtonProerties() = 0;

  bool accessibilityPress() override;
  QSize sizeHint() const override;

 protected:
  explicit HXImageButton(QWidget* parent);

  // Whether a click may act now (besides Qt's own enabled state).
  virtual bool canAct() const { return true; }
  // Pointer crossings; by default they go through setMouseEntered.
  virtual void hoverChanged(bool inside) { setMouseEntered(inside); }
  void setMouseEnteredStored(bool entered) { mouseEntered_ = entered; }
  // The caption font; a button that fixes its caption size sets it here.
  void setCaptionFont(const QFont& font);

  // Where the image and the caption go in the current bounds, and the caption as shown.
  struct ContentPlacement {
    QRectF image;
    QRectF caption;
    QString captionText;
  };
  // By default the image and the caption are centred together, each at its natural size.
  virtual ContentPlacement placeContent() const;
  void setShownFill(const QColor& color);

  bool hitButton(const QPoint& pos) const override;
  void keyPressEvent(QKeyEvent*) override;
  void keyReleaseEvent(QKeyEvent*) override;
  bool event(QEvent*) override;
  void changeEvent(QEvent*) override;
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap shownImage_;
  QColor captionColor_;
  HXImagePosition imagePosition_ = HXImagePosition::ImageAbove;
  bool mouseEntered_ = false;
  halvex::platform::HoverRegion* hover_ = nullptr;
};
