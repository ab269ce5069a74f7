#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>

#include "kit/buttons/hx_pressable.h"

namespace halvex::platform {
class HoverRegion;
}

// An image used as a button: shows its hover image while hovered or selected, else its normal
// image; reports a click through `clickAction` unless the press became a drag (more than three
// motion events), and every crossing through `mouseAction` (also while disabled).
//
// Main thread only.
class HXClickableImageView : public QWidget, public HXPressable {
  Q_OBJECT

 public:
  using ClickAction = std::function<void(HXClickableImageView*)>;
  using MouseAction = std::function<void(HXClickableImageView*, bool entered)>;

  // More motion events than this in one press make it a drag, not a click.
  static constexpr int kDragThreshold = 3;

  explicit HXClickableImageView(QWidget* parent = nullptr);

  QPixmap image() const { return image_; }
  void setImage(const QPixmap& image);

  // Stored only: the shown image changes at the next hover change or updateImage().
  QPixmap normalImage() const { return normalImage_; }
  void setNormalImage(const QPixmap& image) { normalImage_ = image; }
  QPixmap hoverImage() const { return hoverImage_; }
  void setHoverImage(const QPixmap& image) { hoverImage_ = image; }
  QPixmap clickImage() const { return clickImage_; }  // never shown
  void setClickImage(const QPixmap& image) { clickImage_ = image; }

  bool selected() const { return selected_; }
  void setSelected(bool selected);
  void updateImage();

  void setClickAction(ClickAction action) { clickAction_ = std::move(action); }
  void setMouseAction(MouseAction action) { mouseAction_ = std::move(action); }

  bool isMouseEntered() const { return mouseEntered_; }
  // A press on the view may drag a window that moves by its background.
  bool mouseDownCanMoveWindow() const { return true; }
  // The drag count of the current press, shared by every image view of the process.
  static int dragCount();

  bool accessibilityPress() override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;
  void changeEvent(QEvent*) override;

 private:
  void entered();
  void exited();
  // The press may drag the window: it is movable by its background.
  bool movesWindow() const;

  bool cancelSendAction_ = false;
  bool mouseEntered_ = false;
  bool selected_ = false;
  QPixmap image_, normalImage_, hoverImage_, clickImage_;
  ClickAction clickAction_;
  MouseAction mouseAction_;
  halvex::platform::HoverRegion* hover_ = nullptr;
};
