#pragma once

#include <QPointF>
#include <QWidget>
#include <functional>

class HXIncomingNoticeView;
class HXNoticeCloseButton;

// The notice's window: frameless with rounded corners (translucent corners with a compositing
// manager, a shaped window without one), above normal windows on every desktop, dragged by its
// background with its top kept below the top of the main screen's work area. It never closes by
// itself: every close (its close button, the window manager's close) goes to `closeRequested`,
// so the controller decides what the close means before the window goes.
//
// Main thread only.
class HXIncomingNoticeWindow : public QWidget {
 public:
  HXIncomingNoticeWindow();

  HXIncomingNoticeView* noticeView() const { return view_; }
  HXNoticeCloseButton* closeButton() const { return closeButton_; }
  // Called for every close the user asks for.
  void setCloseRequested(std::function<void()> handler) { closeRequested_ = std::move(handler); }
  // True from a left press on the background until its release.
  bool hasValidInitialLocation() const { return hasValidInitialLocation_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void closeEvent(QCloseEvent*) override;
  void mousePressEvent(QMouseEvent*) override;
  void mouseMoveEvent(QMouseEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  void requestClose();

  HXIncomingNoticeView* view_ = nullptr;
  HXNoticeCloseButton* closeButton_ = nullptr;
  std::function<void()> closeRequested_;
  bool hasValidInitialLocation_ = false;
  // Where the drag started, from the window's top-left corner to the pointer (Qt coordinates).
  QPointF initialLocation_;
};
