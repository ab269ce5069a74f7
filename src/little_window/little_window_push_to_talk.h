#pragma once

#include <functional>
#include <memory>

class HXKeyboardMonitor;
class HXSpaceUnmuteView;

// Hold-space push-to-talk of the floating window: a key monitor for the space bar (0.25 s) and
// the overlay, both existing only while the main client allows it. A hold sends the microphone
// action once and shows the overlay; the release sends it again and hides the overlay.
// Main thread only.
class LittleWindowPushToTalk {
 public:
  // What must hold for a hold to open the microphone.
  struct Gates {
    bool muteDisabled = false;     // the host controls the microphone
    bool refreshComplete = false;  // the last press has been answered by a new state
    bool microphoneMuted = false;  // a hold only opens a closed microphone
  };
  static bool canOpenMic(const Gates& gates);

  struct Hooks {
    std::function<Gates()> gates;
    std::function<void()> sendMicAction;
    std::function<std::unique_ptr<HXKeyboardMonitor>()> makeMonitor;  // tests give a fake source
  };

  explicit LittleWindowPushToTalk(Hooks hooks);
  ~LittleWindowPushToTalk();

  // Creates the monitor and the overlay when allowed and missing; drops both when not allowed.
  void setAllowed(bool allowed);
  bool isActive() const { return monitor_ != nullptr; }

  // The monitor's report: true once the space bar has been held, false at its release.
  void keyHeld(bool held);
  bool overlayShowing() const;
  void dismissOverlay();
  HXSpaceUnmuteView* overlay() const { return overlay_.get(); }

 private:
  Hooks hooks_;
  std::unique_ptr<HXKeyboardMonitor> monitor_;
  std::unique_ptr<HXSpaceUnmuteView> overlay_;
};
