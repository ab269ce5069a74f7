#pragma once

#include <QLabel>
#include <QWidget>
#include <array>
#include <functional>

#include "little_window/little_layout.h"

class HXClickableImageView;
class HXToolTipView;
class HXVideoView;
class LittleWindowAlert;
class VideoSurface;

// The floating video window's widgets, built in code in place of an interface file: the hover
// toolbar (layout buttons left, camera and microphone right), the tiles under it, the speaker
// strip at the bottom and the centred on-hold texts. It draws and reports the pointer; the
// controller decides. Main thread only.
class LittleWindowView : public QWidget {
  Q_OBJECT

 public:
  LittleWindowView();

  QWidget* toolbarView() const { return toolbarView_; }
  HXClickableImageView* miniTool() const { return miniTool_; }
  HXClickableImageView* littleTool() const { return littleTool_; }
  HXClickableImageView* mutiTool() const { return mutiTool_; }
  HXClickableImageView* bigTool() const { return bigTool_; }
  HXClickableImageView* cameraCIV() const { return cameraCIV_; }
  HXClickableImageView* micCIV() const { return micCIV_; }
  QWidget* cameraBgView() const { return cameraBgView_; }
  QWidget* micBgView() const { return micBgView_; }
  QWidget* bottomView() const { return bottomView_; }
  QWidget* miniView() const { return miniView_; }
  QLabel* miniViewLabel() const { return miniViewLabel_; }
  QLabel* nameLabelCenter() const { return nameLabelCenter_; }
  QLabel* stateLabelCenter() const { return stateLabelCenter_; }
  HXToolTipView* tooltipView() const { return tooltipView_; }
  LittleWindowAlert* alertView() const { return alert_; }
  VideoSurface* videoSurface() const { return videoSurface_; }
  HXVideoView* videoView(int slot) const { return tiles_[static_cast<std::size_t>(slot)]; }

  // Places the tiles and strips for a layout and resizes the content to the layout's height.
  void applyLayout(const halvex::little_window::LittleLayout& layout);

  // Called when the pointer enters or leaves the window (anywhere on it, at every size).
  std::function<void(bool entered)> onHover;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  HXClickableImageView* addTool(QWidget* parent, int x, int y, int size);

  QWidget* toolbarView_ = nullptr;
  HXClickableImageView* miniTool_ = nullptr;
  HXClickableImageView* littleTool_ = nullptr;
  HXClickableImageView* mutiTool_ = nullptr;
  HXClickableImageView* bigTool_ = nullptr;
  HXClickableImageView* cameraCIV_ = nullptr;
  HXClickableImageView* micCIV_ = nullptr;
  QWidget* cameraBgView_ = nullptr;
  QWidget* micBgView_ = nullptr;
  QWidget* bottomView_ = nullptr;
  QWidget* miniView_ = nullptr;
  QLabel* miniViewLabel_ = nullptr;
  QLabel* nameLabelCenter_ = nullptr;
  QLabel* stateLabelCenter_ = nullptr;
  HXToolTipView* tooltipView_ = nullptr;
  LittleWindowAlert* alert_ = nullptr;
  VideoSurface* videoSurface_ = nullptr;  // none without OpenGL
  std::array<HXVideoView*, 4> tiles_{};
};
