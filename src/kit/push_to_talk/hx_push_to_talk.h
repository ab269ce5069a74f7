#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class HXSpaceUnmuteView;

// Hold-space-to-talk, shared by every window that offers it (the content bar, the floating video
// window): one hold-a-key monitor on the space bar (0.25 s) and one hold-space overlay. A hold
// that the owner's gate accepts sends the owner's microphone action once and shows the overlay;
// the release sends it again and hides the overlay. Main thread only.
//
// Each send of the microphone action blocks in a nested loop in which the key monitor's release
// report may arrive. The hold is therefore marked (and the overlay shown) before the first send,
// so a release inside that send still sends the second action and takes the overlay down: the
// microphone is never left open with the overlay stuck.
class HXPushToTalk {
 public:
  // Reports true once the key has been held past the hold time and false at its release.
  class KeyHoldSource {
   public:
    virtual ~KeyHoldSource() = default;
    virtual void stopMonitor() = 0;
  };
  using KeyHoldSourceFactory =
      std::function<std::unique_ptr<KeyHoldSource>(std::function<void(bool pressed)> report)>;

  struct Hooks {
    // Whether a hold may open the microphone now (the owner's own rule).
    std::function<bool()> gate;
    // Sends the owner's microphone action (a blocking send) without touching the overlay.
    std::function<void()> sendMicAction;
    // Runs once on each overlay the helper creates (the floating window fills its meter).
    std::function<void(HXSpaceUnmuteView&)> prepareOverlay;
    // Where the key reports come from; the space bar through HXKeyboardMonitor when empty.
    KeyHoldSourceFactory makeKeySource;
  };

  // The key the monitor watches (original virtual key code of the space bar) and its hold time.
  static constexpr std::uint16_t kSpaceKeyCode = 49;
  static constexpr double kHoldSeconds = 0.25;

  explicit HXPushToTalk(Hooks hooks);
  ~HXPushToTalk();
  HXPushToTalk(const HXPushToTalk&) = delete;
  HXPushToTalk& operator=(const HXPushToTalk&) = delete;

  // Runs at every microphone state: allowed creates what is missing (existing ones stay);
  // not allowed stops the monitor and drops the overlay.
  void setUp(bool allowed);
  // Stops the monitor, drops the overlay and ends a hold in progress without a send.
  void dismissSpaceButton();

  // The key monitor's report (public so that a fake source, or a test, can drive it).
  void keyReport(bool pressed);

  // Dismisses a showing overlay and ends a hold: the owner's microphone action (a click on its
  // microphone button) calls it before it sends, so the release does not send a second time.
  void dismissOverlayIfShowing();

  // The overlay's level, the same whole value the microphone meter shows.
  void updateLevel(std::int64_t level, std::int64_t max);

  bool isMonitoring() const { return source_ != nullptr; }
  bool isHolding() const { return holding_; }
  HXSpaceUnmuteView* spaceUnmuteView() const { return overlay_.get(); }

 private:
  Hooks hooks_;
  std::unique_ptr<HXSpaceUnmuteView> overlay_;
  std::unique_ptr<KeyHoldSource> source_;
  // Set from the accepted hold until its release; the release sends only while it is set.
  bool holding_ = false;
  // Alive while this helper lives: a report that arrives inside a send may destroy it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
