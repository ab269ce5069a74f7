// halvex-subapp, the main client (halvex-peer --listen) and twelve flooding peers, each a process
// of its own: the user's click on the bar's camera button still reaches the main client while the
// flood lasts, and every flooding request is answered.

#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "shell/message/json_value.h"
#include "support/separate_processes.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace std::chrono_literals;

namespace {

using halvex::test::occurrences;

// Where the camera button of a bar shown on this display is: the bar covers the primary display
// and lays itself out the same in every process, so a bar of our own tells.
QPoint cameraButtonOnScreen(halvex::test::X11Probe& probe) {
  ContentBarController::Services services;
  services.send = [](const JsonValue&) {};
  services.sendLog = [](const std::string&) {};
  ContentBarController bar(std::move(services));
  bar.showContentBar();
  QWidget* window = bar.window();
  if (!halvex::test::waitUntil(
          [&] { return probe.isViewable(static_cast<xcb_window_t>(window->winId())); }))
    return {};
  halvex::test::pumpEventsFor(300ms);
  QWidget* camera = bar.view()->cameraBtn;
  return camera->isVisible() ? camera->mapToGlobal(camera->rect().center()) : QPoint();
}

// Each flooding request (close port, 1/12) makes the companion send its acknowledgement.
TEST(LinkFlood, AClickDuringAFloodOfSendingPeersReachesTheMainClientAtOnce) {
  HX_REQUIRE_X();
  halvex::test::X11Probe probe;
  ASSERT_TRUE(probe.connected());
  const QPoint camera = cameraButtonOnScreen(probe);
  ASSERT_FALSE(camera.isNull());
  halvex::test::pumpEventsFor(200ms);  // our own bar is gone

  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QProcessEnvironment env = halvex::test::companionEnvironment(runtime.path());
  QProcess subapp;
  subapp.setStandardErrorFile(runtime.filePath("subapp.log"));
  ASSERT_TRUE(halvex::test::startCompanion(subapp, env));

  env.insert("QT_QPA_PLATFORM", "offscreen");
  const auto startPeer = [&](QProcess& peer, const QStringList& arguments) {
    peer.setProcessEnvironment(env);
    peer.start(halvex::test::peerProgram(), arguments);
    return peer.waitForStarted(5000);
  };
  QProcess mainClient;
  ASSERT_TRUE(startPeer(mainClient, {"--listen"}));
  std::string heard;
  const auto hear = [&]() -> const std::string& {
    heard += mainClient.readAllStandardOutput().toStdString();
    return heard;
  };
  ASSERT_TRUE(halvex::test::waitUntil([&] { return occurrences(hear(), "listening on") == 1; }));

  // Each flooder sends its request again as soon as it has the reply, until it is stopped.
  constexpr int kFlooders = 12;
  const QStringList arguments{"--interval", "0", "--repeat",
                              QStringLiteral(R"({"ActionTarget": 1, "ActionType": 12})")};
  std::vector<std::unique_ptr<QProcess>> flooders;
  for (int i = 0; i < kFlooders; ++i) {
    flooders.push_back(std::make_unique<QProcess>());
    ASSERT_TRUE(startPeer(*flooders.back(), arguments));
  }
  // Every flooder is going before the click: a started process may still be loading while the
  // others flood, so a count over all of them would not tell.
  std::vector<std::string> flooderOutput(kFlooders);
  const auto floodersAnswered = [&] {
    bool all = true;
    for (int i = 0; i < kFlooders; ++i) {
      flooderOutput[i] += flooders[i]->readAllStandardOutput().toStdString();
      all = all && occurrences(flooderOutput[i], "reply: i have receive:") > 0;
    }
    return all;
  };
  ASSERT_TRUE(halvex::test::waitUntil(floodersAnswered, 10s));
  const std::string acknowledgement = "\"ActionType\" : 12";
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return occurrences(hear(), acknowledgement) >= 2 * kFlooders; }, 10s));

  // The bar is shown (its show asks the main client for the network level), then clicked.
  QProcess show;
  ASSERT_TRUE(startPeer(show, {R"({"ActionTarget": 2, "ActionType": 10})"}));
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return occurrences(hear(), "\"ActionKey\" : 232") >= 1; }, 10s));
  halvex::test::pumpEventsFor(300ms);  // mapped and laid out
  QElapsedTimer clock;
  clock.start();
  probe.click(camera);
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return occurrences(hear(), "\"ActionType\" : 42") == 1; }, 10s));
  EXPECT_LT(clock.elapsed(), 1000);
  // The flood went on meanwhile: the click got through between its requests.
  const std::size_t acknowledgedAtClick = occurrences(hear(), acknowledgement);
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] { return occurrences(hear(), acknowledgement) > acknowledgedAtClick + kFlooders; }, 10s));

  // Every flooding request was answered, and each is acknowledged to the main client.
  std::size_t answered = 0;
  for (int i = 0; i < kFlooders; ++i) {
    QProcess& flooder = *flooders[i];
    flooder.terminate();
    ASSERT_TRUE(flooder.waitForFinished(5000));
    const std::string out = flooderOutput[i] + flooder.readAllStandardOutput().toStdString();
    EXPECT_EQ(occurrences(out, "send failed"), 0u);
    EXPECT_GT(occurrences(out, "reply: i have receive:"), 0u);
    answered += occurrences(out, "reply: i have receive:");
  }
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] { return occurrences(hear(), acknowledgement) >= answered; }, 10s))
      << occurrences(hear(), acknowledgement) << " of " << answered;
  for (QProcess* process : {&mainClient, &subapp}) {
    process->terminate();
    process->waitForFinished(5000);
  }
}

}  // namespace
