#pragma once

#include <QLabel>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

#include "little_window/video_frame.h"

class HXCornerView;
class HXTextView;
class TCRenderLayer;

// One tile of the floating video window: the participant's video on a GL surface, or, when there
// is no video, the centred name and a state text; a corner label with the microphone icon, the
// name and a weak-network icon; a blue border around the active speaker.
//
// Threads: the widget and every field are the main thread's. Only inputFrame() may be called from
// the reader's thread; it reaches the GL surface's frame slot alone. The reader hands the state
// setters to the main thread itself.
class HXVideoView : public QWidget {
 public:
  static constexpr int kWidth = 240;
  static constexpr int kHeight = 135;
  static constexpr int kFrameRate = 15;

  explicit HXVideoView(QWidget* parent = nullptr);

  // Any thread.
  void inputFrame(halvex::little_window::VideoFrame frame);

  // Main thread, in this order at each reader update.
  void setName(const std::optional<std::string>& name);
  void setLayoutState(std::int32_t state);
  void setMuteReason(std::int32_t reason);
  void setVideoMirrored(bool mirrored);
  void setIsLocal(bool local) { isLocal_ = local; }
  void setIsContent(bool content) { isContent_ = content; }
  void setIsAudioMute(bool mute);
  void updateNetworkLevel(std::uint64_t level);

  void startRendering();
  void stopRendering();
  void setIsActiveSpeaker(bool speaker);
  void setEnableBorder(bool enable);
  void setOnHold(bool onHold);

  QString name() const { return name_; }
  std::int32_t layoutState() const { return layoutState_; }
  std::int32_t muteReason() const { return muteReason_; }
  bool videoMirrored() const { return videoMirrored_; }
  bool isLocal() const { return isLocal_; }
  bool isContent() const { return isContent_; }
  bool isAudioMute() const { return isAudioMute_; }
  bool isActiveSpeaker() const { return isActiveSpeaker_; }
  bool enableBorder() const { return enableBorder_; }
  bool onHold() const { return onHold_; }

  // The parts, for the window and for tests.
  TCRenderLayer* videoLayer() const { return videoLayer_; }
  HXTextView* nameLabel() const { return nameLabel_; }
  QLabel* stateLabel1() const { return stateLabel1_; }
  QLabel* stateLabel2() const { return stateLabel2_; }
  HXCornerView* audioNameView() const { return audioNameView_; }
  QWidget* borderView() const { return borderView_; }

  // Seconds by which the name, the layout state and the microphone icon follow their setters.
  static constexpr int kDelayMs = 300;
  static constexpr int kNameTagHeight = 24;
  static constexpr int kTextMargin = 8;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void refreshStatusLabel();
  void refreshBorderView();
  void updateNameLable();
  void adjustAudioNameFrame(double x);
  void showLayoutState(std::int32_t state);
  void placeNameTag();
  void refreshNameTag();
  void fitLabelTexts();
  template <typename Work>
  void later(Work work);

  TCRenderLayer* videoLayer_ = nullptr;
  HXTextView* nameLabel_ = nullptr;
  QLabel* stateLabel1_ = nullptr;
  QLabel* stateLabel2_ = nullptr;
  HXCornerView* audioNameView_ = nullptr;
  QWidget* borderView_ = nullptr;
  QPixmap background_;

  bool videoMirrored_ = false;
  bool isAudioMute_ = false;
  bool isContent_ = false;
  bool isLocal_ = false;
  bool isActiveSpeaker_ = false;
  bool enableBorder_ = false;
  bool onHold_ = false;
  std::int32_t muteReason_ = 0;
  std::int32_t layoutState_ = 0;
  QString name_;
  bool hasName_ = false;
  // Main thread: the last state applied shows the video; the full texts of the two centred
  // labels, which show them cut to the tile's width.
  bool videoShown_ = false;
  QString centredName_;
  QString stateText_;
};

// The name the floating window's code uses for its tile.
using HXMoreLittleVideoView = HXVideoView;
