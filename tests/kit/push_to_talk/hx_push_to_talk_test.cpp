#include "kit/push_to_talk/hx_push_to_talk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/overlay/hx_space_unmute_view.h"

namespace {

// Stands in for the space-bar monitor: the test delivers the reports itself.
struct FakeKeys {
  std::function<void(bool)> report;
  int created = 0;
  int stopped = 0;
};

class FakeSource final : public HXPushToTalk::KeyHoldSource {
 public:
  explicit FakeSource(FakeKeys& keys) : keys_(keys) {}
  void stopMonitor() override { ++keys_.stopped; }

 private:
  FakeKeys& keys_;
};

struct Harness {
  FakeKeys keys;
  bool gateOpen = true;
  int sends = 0;
  // Runs inside the next send, as a report delivered in the send's nested wait would.
  std::function<void()> duringSend;
  std::vector<std::string> overlayAtSend;
  std::unique_ptr<HXPushToTalk> ptt;

  Harness() {
    HXPushToTalk::Hooks hooks;
    hooks.gate = [this] { return gateOpen; };
    hooks.sendMicAction = [this] {
      ++sends;
      overlayAtSend.push_back(
          ptt->spaceUnmuteView() && ptt->spaceUnmuteView()->isShowing() ? "shown" : "hidden");
      if (auto inner = std::exchange(duringSend, nullptr)) inner();
    };
    hooks.makeKeySource = [this](std::function<void(bool)> report) {
      keys.report = std::move(report);
      ++keys.created;
      return std::make_unique<FakeSource>(keys);
    };
    ptt = std::make_unique<HXPushToTalk>(std::move(hooks));
  }
  bool overlayShowing() const {
    return ptt->spaceUnmuteView() && ptt->spaceUnmuteView()->isShowing();
  }
};

struct Sequence {
  const char* name;
  bool gateOpen;
  // 'P' accepted hold report, 'R' release report, 'I' release delivered inside the next send.
  const char* reports;
  int sends;
  bool overlayShownAtEnd;
};

TEST(PushToTalkTest, HoldSequences) {
  const Sequence rows[] = {
      {"hold and release", true, "PR", 2, false},
      {"hold only", true, "P", 1, true},
      {"release inside the first send", true, "IP", 2, false},
      {"early release: the monitor reports only the release", true, "R", 0, false},
      {"refused hold, then release", false, "PR", 0, false},
      {"second hold report while held", true, "PPR", 2, false},
  };
  for (const Sequence& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    h.gateOpen = row.gateOpen;
    h.ptt->setUp(true);
    ASSERT_TRUE(h.keys.report);
    for (const char* c = row.reports; *c; ++c) {
      if (*c == 'I')
        h.duringSend = [&h] { h.keys.report(false); };
      else
        h.keys.report(*c == 'P');
    }
    EXPECT_EQ(h.sends, row.sends);
    EXPECT_EQ(h.overlayShowing(), row.overlayShownAtEnd);
    EXPECT_FALSE(h.ptt->isHolding() && !row.overlayShownAtEnd);
  }
}

TEST(PushToTalkTest, TheHoldIsShownBeforeTheFirstSend) {
  Harness h;
  h.ptt->setUp(true);
  h.keys.report(true);
  h.keys.report(false);
  EXPECT_EQ(h.overlayAtSend, (std::vector<std::string>{"shown", "hidden"}));
}

TEST(PushToTalkTest, AMicClickDuringAHoldEndsItWithoutASecondSendAtRelease) {
  Harness h;
  h.ptt->setUp(true);
  h.keys.report(true);
  h.ptt->dismissOverlayIfShowing();  // what the owner's button does before its own send
  h.keys.report(false);
  EXPECT_EQ(h.sends, 1);
  EXPECT_FALSE(h.overlayShowing());
}

TEST(PushToTalkTest, SetUpCreatesOnceAndNotAllowedDropsBoth) {
  Harness h;
  h.ptt->setUp(true);
  HXSpaceUnmuteView* overlay = h.ptt->spaceUnmuteView();
  h.ptt->setUp(true);
  EXPECT_EQ(h.keys.created, 1);
  EXPECT_EQ(h.ptt->spaceUnmuteView(), overlay);

  h.keys.report(true);
  h.ptt->setUp(false);
  EXPECT_EQ(h.keys.stopped, 1);
  EXPECT_EQ(h.ptt->spaceUnmuteView(), nullptr);
  EXPECT_FALSE(h.ptt->isMonitoring());
  EXPECT_FALSE(h.ptt->isHolding());

  h.ptt->setUp(true);
  EXPECT_EQ(h.keys.created, 2);
}

TEST(PushToTalkTest, OverlayLevelAndPreparation) {
  FakeKeys keys;
  HXPushToTalk::Hooks hooks;
  hooks.gate = [] { return true; };
  hooks.prepareOverlay = [](HXSpaceUnmuteView& v) { v.updateVolumeViewValue(1, 1); };
  hooks.makeKeySource = [&keys](std::function<void(bool)> report) {
    keys.report = std::move(report);
    return std::make_unique<FakeSource>(keys);
  };
  HXPushToTalk ptt(std::move(hooks));
  ptt.setUp(true);
  EXPECT_EQ(ptt.spaceUnmuteView()->volume(), 1);
  ptt.updateLevel(30, 45);
  EXPECT_EQ(ptt.spaceUnmuteView()->volume(), 30);
}

}  // namespace
