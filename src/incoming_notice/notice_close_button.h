#pragma once

#include <QAbstractButton>

// The notice's own close button in the top-left corner, drawn in three looks: normal, hovered,
// and inactive (its window is not the active one). A click closes the notice as the window's
// close does.
class HXNoticeCloseButton : public QAbstractButton {
 public:
  enum class Look { Normal, Hover, Inactive };

  explicit HXNoticeCloseButton(QWidget* parent = nullptr);

  Look look() const;
  // Holds the hovered look whatever the pointer does (pictures of that state).
  void setForcedHover(bool forced);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  bool event(QEvent*) override;

 private:
  bool pointerInside_ = false;
  bool forcedHover_ = false;
};
