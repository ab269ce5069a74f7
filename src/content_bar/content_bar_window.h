#pragma once

#include <QWidget>
#include <functional>

class ContentBarView;

// The bar's top-level window: transparent, as large as the display it covers, holding the bar's
// view tree. Presses on the bar that no control takes reach `onBackgroundPress` (the window still
// moves by its background). Main thread only.
class ContentBarWindow : public QWidget {
 public:
  ContentBarWindow();
  ContentBarView* view() const { return view_; }
  std::function<void()> onBackgroundPress;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ContentBarView* view_;
};
