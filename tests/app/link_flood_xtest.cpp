// halvex-subapp, the main client (halvex-peer --listen) and twelve flooding peers, each a process
// of its own: the user's click on the bar's camera button still reaches the main client while the
// flood lasts, and every flooding request is answered.

#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "content_bar/content_bar_controller.h"
#include "content_bar/content_bar_view.h"
#include "program_paths.h"
#include "support/test_env.h"
#include "support/x11_fixture.h"

using namespace std::chrono_literals;

namespace {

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
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess subapp;
  subapp.setProcessEnvironment(env);
  subapp.setStandardErrorFile(runtime.filePath("subapp.log"));
  subapp.start(kSubapp, {});
  ASSERT_TRUE(subapp.waitForStarted(5000));
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return QFile::exists(runtime.filePath("com.halvex.subappRel")); }));

  env.insert("QT_QPA_PLATFORM", "offscreen");
  const auto startPeer = [&](QProcess& peer, const QStringList& arguments) {
    peer.setProcessEnvironment(env);
    peer.start(kPeer, arguments);
    return peer.waitForStarted(5000);
  };
  QProcess mainClient;
  ASSERT_TRUE(startPeer(mainClient, {"--listen"}));
  std::string heard;
  const auto hear = [&]() -> const std::string& {
    heard += mainClient.readAllStandardOutput().toStdString();
    return heard;
  };
  ASSERT_TRUE(halvex::test::waitUntil([&] { return count(hear(), "listening on") == 1; }));

  // Each flooder sends its request again as soon as it has the reply, until it is stopped.
  constexpr int kFlooders = 12;
  const QStringList arguments{"--interval", "0", "--repeat",
                              QStringLiteral(R"({"ActionTarget": 1, "ActionType": 12})")};
  std::vector<std::unique_ptr<QProcess>> flooders;
  for (int i = 0; i < kFlooders; ++i) {
    flooders.push_back(std::make_unique<QProcess>());
    ASSERT_TRUE(startPeer(*flooders.back(), arguments));
  }
  const std::string acknowledgement = "\"ActionType\" : 12";
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return count(hear(), acknowledgement) >= 2 * kFlooders; }, 10s));

  // The bar is shown (its show asks the main client for the network level), then clicked.
  QProcess show;
  ASSERT_TRUE(startPeer(show, {R"({"ActionTarget": 2, "ActionType": 10})"}));
  ASSERT_TRUE(
      halvex::test::waitUntil([&] { return count(hear(), "\"ActionKey\" : 232") >= 1; }, 10s));
  halvex::test::pumpEventsFor(300ms);  // mapped and laid out
  QElapsedTimer clock;
  clock.start();
  probe.click(camera);
  ASSERT_TRUE(
      halvex::test::waitUntil([&] { return count(hear(), "\"ActionType\" : 42") == 1; }, 10s));
  EXPECT_LT(clock.elapsed(), 1000);
  // The flood went on meanwhile: the click got through between its requests.
  const std::size_t acknowledgedAtClick = count(hear(), acknowledgement);
  EXPECT_TRUE(halvex::test::waitUntil(
      [&] { return count(hear(), acknowledgement) > acknowledgedAtClick + kFlooders; }, 10s));

  // Every flooding request was answered, and each is acknowledged to the main client.
  std::size_t answered = 0;
  for (auto& flooder : flooders) {
    flooder->terminate();
    ASSERT_TRUE(flooder->waitForFinished(5000));
    const std::string out = flooder->readAllStandardOutput().toStdString();
    EXPECT_EQ(count(out, "send failed"), 0u);
    EXPECT_GT(count(out, "reply: i have receive:"), 0u);
    answered += count(out, "reply: i have receive:");
  }
  EXPECT_TRUE(
      halvex::test::waitUntil([&] { return count(hear(), acknowledgement) >= answered; }, 10s))
      << count(hear(), acknowledgement) << " of " << answered;
  for (QProcess* process : {&mainClient, &subapp}) {
    process->terminate();
    process->waitForFinished(5000);
  }
}

}  // namespace
