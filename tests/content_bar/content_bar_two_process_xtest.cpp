// halvex-subapp and stand-in main clients as real processes: a send of the bar that waits for its
// reply when the sharing warning comes up still gets that reply while the warning runs.
#include <gmock/gmock.h>

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/dbus/distributed_notifications.h"
#include "support/test_env.h"

using namespace halvex;
using ::testing::HasSubstr;

namespace {

const QString kBuild = QStringLiteral(HALVEX_BUILD_DIR);
const QString kSubapp = kBuild + "/src/halvex-subapp";
const QString kPeer = kBuild + "/tools/halvex-peer/halvex-peer";

std::size_t count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (auto at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(ContentBarTwoProcesses, AWaitingSendGetsItsReplyWhileTheWarningRuns) {
  HX_REQUIRE_X();
  HX_REQUIRE_BUS();
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");

  auto fallback = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(fallback->isAvailable());
  std::vector<std::string> fallbackTexts;
  fallback->addObserver(
      std::string("com.halvex.cfnotification"),
      [&](const std::string&, const std::string& object, const platform::UserInfo& info) {
        if (object == "com.halvex.subappRel" && info.count("message"))
          fallbackTexts.push_back(info.at("message"));
      });

  QProcess subapp;
  subapp.setProcessEnvironment(env);
  subapp.start(kSubapp, {});
  ASSERT_TRUE(subapp.waitForStarted(5000));
  ASSERT_TRUE(
      test::waitUntil([&] { return QFile::exists(runtime.path() + "/com.halvex.subappRel"); }));

  auto start = [&](QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env);
    p.start(kPeer, args);
    ASSERT_TRUE(p.waitForStarted(5000));
  };
  // The main client: answers the network-level query of the show only after 2.5 s.
  QProcess mainClient;
  std::string mainOut;
  start(mainClient, {"--listen", "--linger", "6000", "--slow-reply", "\"ActionKey\" : 232",
                     "--slow-reply-ms", "2500", R"({"ActionTarget": 2, "ActionType": 10})"});
  auto readMain = [&] {
    mainOut += mainClient.readAllStandardOutput().toStdString();
    return mainOut;
  };
  ASSERT_TRUE(test::waitUntil([&] {
    return readMain().find("\"ActionKey\" : 232") != std::string::npos;
  })) << mainOut;

  // While the bar waits for that reply, the warning is asked for.
  QProcess warning;
  QElapsedTimer clock;
  clock.start();
  start(warning, {R"({"ActionTarget": 2, "ActionType": 61})"});
  // The slow reply goes out while the warning is up.
  ASSERT_TRUE(
      test::waitUntil([&] { return readMain().find("answered slowly") != std::string::npos; },
                      std::chrono::seconds(6)));
  EXPECT_EQ(warning.state(), QProcess::Running);  // the 61 is not answered yet
  EXPECT_EQ(readMain().find("\"ActionKey\" : 233"), std::string::npos);

  // A hide closes the warning; the request is answered and the show goes on with its queries.
  QProcess hide;
  start(hide, {R"({"ActionTarget": 2, "ActionType": 11})"});
  ASSERT_TRUE(warning.waitForFinished(8000));
  EXPECT_THAT(warning.readAllStandardOutput().toStdString(), HasSubstr("reply: i have receive:"));
  ASSERT_TRUE(
      test::waitUntil([&] { return readMain().find("\"ActionKey\" : 239") != std::string::npos; }));
  hide.waitForFinished(5000);

  // The waiting query went out once, through the port, and never again through the fallback.
  EXPECT_EQ(count(readMain(), "\"ActionKey\" : 232"), 1u) << mainOut;
  for (const std::string& text : fallbackTexts)
    EXPECT_THAT(text, ::testing::Not(HasSubstr("\"ActionKey\" : 232")));

  mainClient.kill();
  mainClient.waitForFinished(2000);
  subapp.terminate();
  subapp.waitForFinished(5000);
}

}  // namespace
