// The companion's link in this process with its real windows, the main client (halvex-peer
// --listen) and twelve flooding peers in processes of their own: the user's click still gets
// through while the flood lasts, and every flooding request is answered.

#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "app/app_delegate.h"
#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "platform/process/linux_process_service.h"
#include "shell/link/app_communication_manager.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace halvex;
using namespace std::chrono_literals;

namespace {

const QString kPeer = QStringLiteral(HALVEX_BUILD_DIR) + "/tools/halvex-peer/halvex-peer";

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

// Each flooding request (close port, 1/12) makes the companion send its acknowledgement.
TEST(LinkFlood, AClickDuringAFloodOfSendingPeersReachesTheMainClientAtOnce) {
  HX_REQUIRE_X();
  test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "offscreen");

  LinkServices services;
  services.ports = platform::makeUnixMessagePortService(runtime.path().toStdString());
  services.processes = std::make_unique<platform::LinuxProcessService>();
  services.targets = programWindowTargets();
  ASSERT_TRUE(AppCommunicationManager::createSharedInstance(std::move(services)));
  AppCommunicationManager& link = AppCommunicationManager::shareInstance();
  ASSERT_EQ(link.startListenning(), AppCommunicationManager::ListenResult::Listening);

  QProcess mainClient;
  mainClient.setProcessEnvironment(env);
  mainClient.start(kPeer, {"--listen"});
  ASSERT_TRUE(mainClient.waitForStarted(5000));
  std::string heard;
  const auto hear = [&]() -> const std::string& {
    heard += mainClient.readAllStandardOutput().toStdString();
    return heard;
  };
  ASSERT_TRUE(test::waitUntil([&] { return count(hear(), "listening on") == 1; }));

  constexpr int kFlooders = 12;
  constexpr int kRequestsEach = 100;
  const QString closePort = QStringLiteral(R"({"ActionTarget": 1, "ActionType": 12})");
  QStringList arguments{"--interval", "0"};
  for (int i = 0; i < kRequestsEach; ++i) arguments << closePort;
  std::vector<std::unique_ptr<QProcess>> flooders;
  for (int i = 0; i < kFlooders; ++i) {
    flooders.push_back(std::make_unique<QProcess>());
    flooders.back()->setProcessEnvironment(env);
    flooders.back()->start(kPeer, arguments);
  }
  const std::string acknowledgement = "\"ActionType\" : 12";
  ASSERT_TRUE(
      test::waitUntil([&] { return count(hear(), acknowledgement) >= 2 * kFlooders; }, 10s));

  // The bar comes down (its show is routed in turn with the flood), then its camera is clicked.
  (void)link.onRecvMessageCallBack(1, R"({"ActionTarget": 2, "ActionType": 10})");
  ContentBarController* bar = nullptr;
  QWidget* camera = nullptr;
  ASSERT_TRUE(test::waitUntil([&] {
    bar = dynamic_cast<ContentBarController*>(link.contentBarForTests());
    if (!bar || !probe.isViewable(static_cast<xcb_window_t>(bar->window()->winId()))) return false;
    camera = bar->view()->cameraBtn;
    return camera->isVisible() && camera->mapToGlobal(camera->rect().center()).y() > 0;
  }));
  const std::size_t acknowledgedBefore = count(hear(), acknowledgement);
  ASSERT_LT(acknowledgedBefore, std::size_t(kFlooders * kRequestsEach)) << "the flood is over";
  QElapsedTimer clock;
  clock.start();
  probe.click(camera->mapToGlobal(camera->rect().center()));
  ASSERT_TRUE(test::waitUntil([&] { return count(hear(), "\"ActionType\" : 42") == 1; }, 10s));
  EXPECT_LT(clock.elapsed(), 1000);
  EXPECT_LT(count(hear(), acknowledgement), std::size_t(kFlooders * kRequestsEach))
      << "the click got through only once the flood was over";

  // Every flooding request was answered, and acknowledged to the main client.
  for (auto& flooder : flooders) {
    ASSERT_TRUE(test::waitUntil([&] { return flooder->state() == QProcess::NotRunning; }, 60s));
    EXPECT_EQ(flooder->exitCode(), 0);
    EXPECT_EQ(count(flooder->readAllStandardOutput().toStdString(), "reply: i have receive:"),
              std::size_t(kRequestsEach));
  }
  EXPECT_TRUE(test::waitUntil(
      [&] { return count(hear(), acknowledgement) == std::size_t(kFlooders * kRequestsEach); },
      10s));
  mainClient.terminate();
  mainClient.waitForFinished(5000);
}

}  // namespace
