// halvex-subapp and stand-in main clients as real processes: while a send of the bar waits for the
// main client's reply, a sharing warning asked for by another process is held (its request is
// answered at once) and comes up once the send has its reply; the waiting send is never repeated.
#include <gmock/gmock.h>

#include <QProcess>
#include <QTemporaryDir>

#include "platform/dbus/distributed_notifications.h"
#include "support/separate_processes.h"
#include "support/test_env.h"

using namespace halvex;
using ::testing::HasSubstr;

namespace {

TEST(ContentBarTwoProcesses, AnotherPeersWarningWaitsForTheBarsSendToGetItsReply) {
  HX_REQUIRE_X();
  HX_REQUIRE_BUS();
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  const QProcessEnvironment env = test::companionEnvironment(runtime.path());

  std::vector<std::string> fallbackTexts;
  auto fallback = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(fallback->isAvailable());
  test::recordCompanionPosts(*fallback, fallbackTexts);

  QProcess subapp;
  ASSERT_TRUE(test::startCompanion(subapp, env));

  auto start = [&](QProcess& p, const QStringList& args) {
    p.setProcessEnvironment(env);
    p.start(test::peerProgram(), args);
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

  // While the bar waits for that reply, another process asks for the warning: its request is held
  // and answered at once, so that process never waits on the main client's reply.
  QProcess warning;
  start(warning, {R"({"ActionTarget": 2, "ActionType": 61})"});
  ASSERT_TRUE(warning.waitForFinished(8000));
  EXPECT_THAT(warning.readAllStandardOutput().toStdString(), HasSubstr("reply: i have receive:"));
  EXPECT_EQ(readMain().find("answered slowly"), std::string::npos);

  // The slow reply comes; the show goes on with its queries, and the held warning comes up.
  ASSERT_TRUE(
      test::waitUntil([&] { return readMain().find("answered slowly") != std::string::npos; },
                      std::chrono::seconds(6)));
  ASSERT_TRUE(
      test::waitUntil([&] { return readMain().find("\"ActionKey\" : 239") != std::string::npos; }));

  // A hide closes the warning.
  QProcess hide;
  start(hide, {R"({"ActionTarget": 2, "ActionType": 11})"});
  ASSERT_TRUE(hide.waitForFinished(8000));
  EXPECT_THAT(hide.readAllStandardOutput().toStdString(), HasSubstr("reply: i have receive:"));

  // The waiting query went out once, through the port, and never again through the fallback.
  EXPECT_EQ(test::occurrences(readMain(), "\"ActionKey\" : 232"), 1u) << mainOut;
  for (const std::string& text : fallbackTexts)
    EXPECT_THAT(text, ::testing::Not(HasSubstr("\"ActionKey\" : 232")));

  mainClient.kill();
  mainClient.waitForFinished(2000);
  subapp.terminate();
  subapp.waitForFinished(5000);
}

}  // namespace
