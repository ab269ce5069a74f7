#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QWidget>

class HXHoverButton;
class HXFlippedView;

// The picker's window, built in code: a title bar with a close control, the scrolling grid, the
// nothing-to-share tip and the bottom bar with the two checkboxes and the Share button. It only
// lays out and draws; the controller fills it and takes its actions. Main thread only.
class HXShareSelectWindow : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 870;
  static constexpr int kTitleHeight = 40;
  static constexpr int kScrollHeight = 480;
  static constexpr int kBottomHeight = 64;

  explicit HXShareSelectWindow(QWidget* parent = nullptr);

  QScrollArea* scrollView() const { return scrollView_; }
  HXFlippedView* flippedView() const { return flippedView_; }
  QCheckBox* audioBtn() const { return audioBtn_; }
  QCheckBox* annotationBtn() const { return annotationBtn_; }
  HXHoverButton* shareBtn() const { return shareBtn_; }
  QWidget* bottomView() const { return bottomView_; }

  void setWindowTitleText(const QString& title);
  // The tip over the scroll view (`_addFunctionDisabledView`); nullptr while none is shown.
  QWidget* disableTipView() const { return disableTipView_; }
  void addFunctionDisabledView(const QString& line1, const QString& line2);
  void removeFunctionDisabledView();

 signals:
  // The close control was pressed, or Escape.
  void closeClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Escape closes the window as its close control does.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QLabel* title_ = nullptr;
  QScrollArea* scrollView_ = nullptr;
  HXFlippedView* flippedView_ = nullptr;
  QWidget* bottomView_ = nullptr;
  QCheckBox* audioBtn_ = nullptr;
  QCheckBox* annotationBtn_ = nullptr;
  HXHoverButton* shareBtn_ = nullptr;
  QWidget* disableTipView_ = nullptr;
};
