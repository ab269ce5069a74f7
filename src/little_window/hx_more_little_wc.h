#pragma once

#include <QPointF>
#include <QPointer>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/push_to_talk/hx_push_to_talk.h"
#include "little_window/little_layout.h"
#include "little_window/little_window_view.h"
#include "little_window/more_little_reader.h"
#include "little_window/render/render_pacer.h"
#include "little_window/repeat_limited_log.h"
#include "little_window/video_area.h"
#include "shell/link/window_targets.h"

class HXClickableImageView;
class HXVideoView;
class VideoSurface;

namespace halvex::platform {
class DisplayLink;
class PlatformWindow;
class TimerSource;
}  // namespace halvex::platform

// What the floating window reaches the world through; tests replace each piece.
struct LittleWindowServices {
  // Sends a message to the main client (a nested loop runs inside: hold nothing across it).
  std::function<void(const JsonValue& message)> send;
  // The shared video area, opened when the window is first built.
  std::function<halvex::little_window::VideoAreaMapping()> openArea;
  // Whether the area in use was removed or replaced by the main client (asked at each show; the
  // area is then closed and opened again). Empty: the area is never looked up again.
  std::function<bool(const halvex::little_window::VideoAreaMapping&)> areaReplaced;
  std::function<void(halvex::little_window::VideoAreaMapping&)> closeArea;
  // False: no display-link thread; tests call tickForTests() instead.
  bool useDisplayLink = true;
  // Where push-to-talk's space-bar reports come from; the key monitor when empty.
  HXPushToTalk::KeyHoldSourceFactory makeKeySource;

  // The main client's link, the real area and the display link.
  static LittleWindowServices system();
};

// The floating video window: up to four videos from the shared area in the mini, little and
// multi layouts, a hover toolbar, the camera and microphone buttons, hold-space push-to-talk and
// the way back to the main window. Reached by the link through LittleWindowTarget.
//
// Threads: everything here is the main thread's, except the tick (reader_, the pacing and the
// tiles' frame slots), which runs on the display link's thread between show() and hide(). The tick
// hands state to the main thread by posting, and the tiles whose turn came straight to the window
// surface's GL thread, which draws them; hide() joins the link, so the reader is never used by two
// threads.
class HXMoreLittleWC : public LittleWindowTarget {
 public:
  explicit HXMoreLittleWC(LittleWindowServices services = LittleWindowServices::system());
  ~HXMoreLittleWC() override;

  // LittleWindowTarget.
  void show() override;
  void hide() override;
  void recieveMessage(const JsonValue& message) override;
  std::string description() const override;

  // The window, built at first use.
  LittleWindowView* window();
  halvex::platform::PlatformWindow* platformWindow() const { return platformWindow_; }
  bool isWindowLoaded() const { return view_ != nullptr; }

  // Layouts (also the toolbar's buttons).
  void _miniAction();
  void _littleAction();
  void _multiAction();
  void _bigAction();

  // One reader tick on the calling thread (tests, and the display link's callback).
  void tickForTests() { _doSomethingRepeat(); }
  // Whether the frame-reading thread ticks (tests).
  bool isReading() const;
  // Frames the tiles have drawn on the GPU since the window was built.
  std::uint64_t framesDrawn() const;
  // The area in use (tests).
  const halvex::little_window::VideoAreaMapping& area() const { return area_; }
  // The once-a-second refresh (tests call it; the timer does while shown).
  void _onUIRefresh();

  halvex::little_window::MoreLittleLayoutType curLayoutType() const { return curLayoutType_; }
  std::int32_t lastVideoCount() const { return lastVideoCount_; }
  QPointF leftTopCorner() const { return leftTopCorner_; }
  QString activeSpeakerDisplayText();

  // State from the main client (read by tests and the gallery).
  bool microphoneMuted() const { return _bMicrophoneMuted; }
  bool muteIsDisabled() const { return _muteIsDisabled; }
  bool onHold() const { return _onhold; }
  bool videoCaptureRunning() const { return _bVideoCaputreRunning; }
  bool cameraDisabled() const { return _disableCamera; }
  bool localView() const { return _bLocalView; }
  std::int32_t videoInfoMuteReason() const { return _muteReason; }
  std::int32_t videoInfoLayoutState() const { return _layoutState; }
  const std::string& videoInfoName() const { return _videoName; }
  HXPushToTalk* pushToTalk() const { return pushToTalk_.get(); }
  // Whether a space-bar hold may open the microphone now: the host does not control it, the main
  // client has answered the last press, and it is muted (a hold only ever opens a closed one).
  static bool canOpenMicBySpaceButton(bool muteIsDisabled, bool refreshComplete,
                                      bool microphoneMuted);
  bool canopenMicBySpaceButton() const;

  // Buttons.
  void _cameraAction();
  void _micAction();

 private:
  void windowDidLoad();
  void initUI();
  void setUpTool(HXClickableImageView* tool, const char* normal, const char* hover,
                 void (HXMoreLittleWC::*action)(), const char* tipKey);
  void showTooltip(HXClickableImageView* tool, bool entered);
  QString tooltipText(HXClickableImageView* tool) const;
  void applyLayout(halvex::little_window::MoreLittleLayoutType type);
  void windowDidUpdate();
  void _doSomethingRepeat();
  // Main thread: the tiles in `tiles` (bit i for slot i) draw their latest frame (without the
  // window's GL surface: each tile's own).
  void drawTiles(unsigned tiles);
  // At a show, with no tick running: a removed or replaced area gives way to the key's new one.
  void refreshArea();
  void applySlotState(int slot, const halvex::little_window::SlotState& state);
  void _updateUIWhenVideoCountChange(std::int32_t count);
  void placeAtFirstLoad();

  // 6.105.
  void _refreshCameraBtn();
  void refreshMuteMicBtn2();
  void updateMicStatus(bool muteIsDisabled, bool handUp);
  void applyOnHold();
  void showMicAlert();
  void _moreLittleWindowCameraAction();
  void _moreLittleWindowMicAction();
  void _MoreLittleWindowExit();
  void _initspacekeyMonitor();
  void sendAction(std::int64_t type);
  // Puts a window moved by someone other than the user back at its anchored place.
  void restorePlacement();

  LittleWindowServices services_;
  QPointer<LittleWindowView> view_;
  halvex::platform::PlatformWindow* platformWindow_ = nullptr;
  // Replaced only by refreshArea() while the link is stopped: the tick reads it without a lock.
  halvex::little_window::VideoAreaMapping area_;
  // Half the link's tick period (seconds), set before the link starts: the pacing's slack.
  double tickSlackSeconds_ = 0.5 / 60;
  std::uint64_t framesDrawnAtShow_ = 0;  // main thread
  // The window's drawing pace, owned by whichever thread ticks (as reader_).
  halvex::little_window::RenderPacer windowPacer_;
  std::unique_ptr<halvex::platform::DisplayLink> displayLink_;
  std::unique_ptr<halvex::platform::TimerSource> refreshTimer_;
  // True while a window just shown settles in the place we gave it (see windowDidUpdate); ends
  // when the timer fires or the user moves the window.
  bool placementSettling_ = false;
  std::unique_ptr<halvex::platform::TimerSource> placementSettleTimer_;
  // The reader belongs to whichever thread ticks: the display link's while it runs, else ours.
  halvex::little_window::MoreLittleReader reader_;
  // The tiles the tick hands frames to: set when the window is built, before the link can run,
  // and never changed after; the tiles live until the controller has stopped the link.
  std::array<HXVideoView*, halvex::little_window::kSlotCount> frameSinks_{};
  // The window's GL surface the tiles draw on, asked for draws by the tick directly (set with
  // frameSinks_, and as long-lived); none without OpenGL, where the main thread is asked.
  VideoSurface* drawSurface_ = nullptr;
  // Shared with blocks posted by the tick: cleared when the controller goes.
  std::shared_ptr<HXMoreLittleWC*> self_;

  halvex::little_window::MoreLittleLayoutType curLayoutType_ =
      halvex::little_window::MoreLittleLayoutType::Multi;
  std::int32_t lastVideoCount_ = 0;  // main thread's copy, from the tick's posted count changes
  QPointF leftTopCorner_;
  QPointF lastWindowOrigin_;
  halvex::little_window::RepeatLimitedLog refreshReadFailed_;
  halvex::little_window::RepeatLimitedLog speakerReadFailed_;

  bool _muteIsDisabled = false;
  bool _isHandupNow = false;
  bool _bMicrophoneMuted = false;
  bool _bVideoCaputreRunning = false;
  bool _bLocalView = false;
  std::int32_t _muteReason = 0;
  std::int32_t _layoutState = 0;
  std::string _videoName;
  bool _onhold = false;
  bool _isAllowSpacebuttonUnmute = false;
  bool isrefreshComplete = false;
  bool _disableCamera = false;
  bool micStateKnown_ = false;
  bool cameraStateKnown_ = false;
  std::unique_ptr<HXPushToTalk> pushToTalk_;
};
