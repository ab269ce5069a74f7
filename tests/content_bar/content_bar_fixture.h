#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "common/notification_center/notification_center.h"
#include "content_bar/content_bar_controller.h"
#include "platform/geometry/screens.h"
#include "platform/runloop/clock.h"
#include "support/fake_screens.h"

namespace halvex::test {

// Stands in for the space-bar monitor: the test delivers the reports.
class FakeKeySource final : public HXPushToTalk::KeyHoldSource {
 public:
  void stopMonitor() override {}
};

// A content bar on a fake 1440 x 900 display, its messages captured, time virtual.
class ContentBarFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::RunLoop::main().setClock(&clock);
    screens->layouts = {screenLayout(1, QRect(0, 0, 1440, 900), true)};
    platform::ScreenList::instance().setSource(screens);
    NotificationCenter::defaultCenter().addObserver(
        this, ContentBarController::kContentStateNotification,
        [this](const Notification& n) { contentStates.push_back(n.userInfo.get<bool>()); });
    ContentBarController::Services services;
    services.send = [this](const JsonValue& m) {
      sent.push_back(m);
      if (duringSend) {
        auto inner = std::move(duringSend);
        duringSend = nullptr;
        inner();
      }
    };
    services.sendLog = [this](const std::string& line) { logs.push_back(line); };
    services.activateApplication = [this] { ++activations; };
    services.makeKeySource = [this](std::function<void(bool)> report) {
      keyReport = std::move(report);
      return std::make_unique<FakeKeySource>();
    };
    bar = std::make_unique<ContentBarController>(std::move(services));
  }
  void TearDown() override {
    bar.reset();
    NotificationCenter::defaultCenter().removeObserver(this);
    platform::ScreenList::instance().setSource(nullptr);
  }

  void value(int key, JsonValue v) {
    bar->recieveMessage(
        {{"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", key}, {"ActionValue", v}});
  }
  // Type and key of each message sent, e.g. 29 or 14/208.
  std::vector<std::string> sentCodes() const {
    std::vector<std::string> codes;
    for (const JsonValue& m : sent) {
      std::string code = std::to_string(m.value("ActionType", 0));
      if (m.contains("ActionKey")) code += "/" + std::to_string(m.value("ActionKey", 0));
      codes.push_back(code);
    }
    return codes;
  }

  platform::VirtualClock clock;
  std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
  std::vector<JsonValue> sent;
  std::vector<std::string> logs;
  std::vector<bool> contentStates;
  std::function<void()> duringSend;
  std::function<void(bool)> keyReport;
  int activations = 0;
  std::unique_ptr<ContentBarController> bar;
};

}  // namespace halvex::test
