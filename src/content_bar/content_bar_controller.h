#pragma once

#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>

#include "common/notification_center/notification_center.h"
#include "content_bar/content_bar_placement.h"
#include "content_bar/content_bar_reader.h"
#include "content_bar/content_bar_sender.h"
#include "content_bar/content_bar_state.h"
#include "kit/mute/hx_custom_mute_btn.h"
#include "kit/push_to_talk/hx_push_to_talk.h"
#include "platform/geometry/screens.h"
#include "platform/runloop/run_loop.h"
#include "shell/link/window_targets.h"

class ContentBarView;
class ContentBarWindow;
class HXSensitiveWordsPromptWC;
namespace halvex::platform {
class PlatformWindow;
class OutsideClickMonitor;
}  // namespace halvex::platform

// The meeting content bar: the strip at the top of the main display while content is shared. It
// holds no meeting logic: it shows what the main client reports (target 2) and sends every user
// action back. One instance, created by the link on the first show and kept. Main thread only.
class ContentBarController final : public ContentBarTarget,
                                   private ContentBarRefresh,
                                   private HXCustomMuteBtnDelegate {
 public:
  static constexpr const char* kContentStateNotification = "HXContentStateDidChangeNotificaton";
  static constexpr auto kVolumePollInterval = std::chrono::milliseconds(100);
  static constexpr auto kActivationDelay = std::chrono::milliseconds(3000);

  // What the bar reaches outside itself; tests replace each piece.
  struct Services {
    ContentBarSender::SendFunction send;              // the link when empty
    std::function<void(const std::string&)> sendLog;  // the link's log line when empty
    std::function<bool()> onNotchScreen;              // never on Linux when empty
    std::function<void()> activateApplication;        // our windows to the front after annotation
    // Starts the watch for clicks in other applications; none when empty.
    std::function<std::unique_ptr<halvex::platform::OutsideClickMonitor>(std::function<void()>)>
        makeOutsideClickMonitor;
    // The push-to-talk key source; the space-bar monitor when empty.
    HXPushToTalk::KeyHoldSourceFactory makeKeySource;
  };

  static Services systemServices();

  explicit ContentBarController(Services services = systemServices());
  ~ContentBarController() override;

  // ContentBarTarget.
  void showContentBar() override;
  void hideContentBar() override;
  void recieveMessage(const JsonValue& message) override;
  void setWindowFrame(const QRectF& frame) override;

  // The actions of the controls (public for the gallery and tests).
  void stopSendContent();
  void _pauseAction();
  void shareScreen();
  void manageMeeting();
  void turnCamera();
  void _annotationAction();
  void more();
  void settings();
  void keyboard();
  void inviteLink();
  void hangup();
  void chatAction();
  void record();
  void muteBtnClick() override;
  void _floatBarMicAction();
  // An outside click (a press in another application).
  void outsideClick();

  // The pointer handlers; `owner` is the tracked view, or nullptr for a forwarded entry.
  void mouseEntered(QWidget* owner);
  void mouseExited(QWidget* owner);
  void mouseMoved(QWidget* owner);
  void mouseDownOnBar();

  const ContentBarState& state() const { return state_; }
  ContentBarPlacement& placement() { return placement_; }
  ContentBarView* view() const { return view_; }
  QWidget* window() const;
  halvex::platform::PlatformWindow* platformWindow() const { return platform_; }
  HXPushToTalk& pushToTalk() { return *pushToTalk_; }
  HXSensitiveWordsPromptWC* promptWC() const { return swPromptWC_.get(); }
  bool isVolumePollRunning() const { return volumePoll_.isActive(); }
  bool isRecordingSelectionViewVisible() const { return recordingSelectionViewIsVisible_; }
  bool isrefreshComplete() const { return isrefreshComplete_; }
  bool canopenMicBySpaceButton();
  // Applies the visible parts to the window's input region and, without a compositor, its shape.
  void updateWindowRegions();

 private:
  // ContentBarRefresh.
  void refreshParticipantsNumber() override;
  void refreshManageMeetingBtn() override;
  void setAnnotationBtnEnabled(bool enabled) override;
  void _updateAnnotationBtn(bool shown) override;
  void _updateShareStatus(std::int32_t status) override;
  void refreshMeetingNumberView() override;
  void refreshInviteLinkBtn() override;
  void refreshContentOnly() override;
  void stopVolumePoll() override;
  void refreshRecordBtn() override;
  void _updateRecordControlState(bool paused) override;
  void _updateRecordControlRequestState(bool pending) override;
  void _updateVolumeViewValue(double level) override;
  void refreshMuteMicBtn() override;
  void showInviteCallBtn(bool shown) override;
  void refreshCameraBtn() override;
  void applyAnnotationStoppedLayout() override;
  void _refreshNetworkLevel(std::int32_t level) override;
  void _refreshEncryptType(const std::string& text) override;
  void _refreshRecordingState(std::uint64_t state) override;
  void _showOrHideRecordingSelectionView(bool show) override;
  void promptSharingWarning() override;

  // Set-up (content_bar_setup.cpp).
  void loadWindow();
  void setUpTexts();
  void initUI();
  void setUpDismissControl();
  void setUpTracking();
  void wireActions();

  // Window (content_bar_window.cpp).
  void _updateWindowPosition();
  void _resetFrameToNormal();
  void windowDidMove();
  void windowDidChangeScreen();
  void screensChanged();
  QPointF homeOrigin() const;
  void setMoreMenuHidden(bool hidden);
  void relayout();

  // Indicators (content_bar_indicators.cpp).
  void _showNetworkTips();
  void _hideNetworkTips();
  double _textWidthOfString(const QString& text) const;
  void _didIMStatusChanged();
  void _refreshUnreadCountUI();
  void _initspacekeyMonitor();
  void dismissSpaceButton();

  // Recording (content_bar_recording.cpp).
  void _forceHideRecordingSelectionView();
  void _swithRecordControlDisplay(bool on);
  void recordingChosen(std::uint64_t type, bool start);

  void postContentState(bool shown);
  void startVolumePoll();

  Services services_;
  ContentBarState state_;
  ContentBarSender sender_;
  ContentBarPlacement placement_;
  halvex::platform::TimerSource volumePoll_;
  // The pending 5 s hide of the network tip.
  halvex::platform::TimerSource networkTipsHide_;
  std::unique_ptr<ContentBarWindow> window_;
  ContentBarView* view_ = nullptr;
  halvex::platform::PlatformWindow* platform_ = nullptr;
  std::unique_ptr<HXPushToTalk> pushToTalk_;
  std::unique_ptr<HXSensitiveWordsPromptWC> swPromptWC_;
  std::unique_ptr<halvex::platform::OutsideClickMonitor> outsideClicks_;
  // Between a show and a hide (or a stop): the window is on screen whenever the bar is down.
  bool shown_ = false;
  bool isrefreshComplete_ = false;
  bool recordingSelectionViewIsVisible_ = false;
  double recordingControllerWidth_ = 0;
  halvex::platform::DisplayId coveredScreen_ = 0;
  QSizeF lastScreenSize_;
  // Alive while the controller lives: delayed work checks it before it touches the bar.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // Last, so no handler runs on a half-destroyed controller.
  halvex::NotificationObservation observation_;
};
