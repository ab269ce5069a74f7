#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <functional>

namespace halvex::platform {
class HoverRegion;
}

// The annotation toolbar's button: an icon with a small caption under it. The icon is the
// selected image while selected, else the hover image while the pointer is inside, else the
// normal image; the caption is bright (white 0.9) while selected or when asked to be always
// bright, dim (white 0.3) otherwise. The pointer block hears every entry and exit.
// Only the normal, hover and selected images take part in the look; the other images and the
// colours are held for whoever sets them. Clicks: QAbstractButton::clicked. Main thread only.
class HXToobarButton : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr QSize kSize{58, 60};

  explicit HXToobarButton(QWidget* parent = nullptr);

  bool selected() const { return selected_; }
  // Stores and refreshes the look, changed or not.
  void setSelected(bool selected);
  bool mouseEntered() const { return mouseEntered_; }
  // Refreshes the look when the value changes.
  void setMouseEntered(bool entered);
  bool showHighlighTitle() const { return showHighlighTitle_; }
  // Takes effect at the next refresh.
  void setShowHighlighTitle(bool bright) { showHighlighTitle_ = bright; }
  bool showSmallImage() const { return showSmallImage_; }
  // YES moves the icon to its small frame; NO does nothing.
  void setShowSmallImage(bool small);

  // Setting an image does not refresh the look.
  QPixmap disableImage, normalImage, hoverImage, clickImage, selectedImage;
  QColor disableColor, normalColor, hoverColor, clickColor, titleColor, titleDisableColor,
      titleNormalColor, titleHoverColor, titleClickColor;

  QString titleStr() const { return titleStr_; }
  void setTitleStr(const QString& title);
  std::function<void(bool entered)> mouseEnterOrExitAction;

  // The look as it is now.
  QPixmap shownImage() const { return shownImage_; }
  QColor captionColor() const { return captionColor_; }
  QRect imageFrame() const;
  QRect captionFrame() const;
  // The caption's font: 11 px, smaller (down to 8) when the caption would not fit its frame.
  QFont captionFont() const;

  QSize sizeHint() const override { return kSize; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void updateButtonProerties();
  void pointerCrossed(bool entered);

  bool selected_ = false;
  bool mouseEntered_ = false;
  bool showHighlighTitle_ = false;
  bool showSmallImage_ = false;
  QString titleStr_;
  QPixmap shownImage_;
  QColor captionColor_;
  halvex::platform::HoverRegion* hover_ = nullptr;
};
