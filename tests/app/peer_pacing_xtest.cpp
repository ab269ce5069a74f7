// halvex-peer's paced sends (--interval, --repeat), as the demo uses them for a moving microphone
// level and strokes that arrive one by one, against a real halvex-subapp.

#include <gmock/gmock.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <string>

#include "program_paths.h"
#include "support/test_env.h"

using ::testing::HasSubstr;

namespace {

// Meeting numbers: the bar only stores them, and the companion logs each message it receives.
QString meetingNumber(const char* number) {
  return QStringLiteral(
             R"({"ActionTarget": 2, "ActionType": 13, "ActionKey": 203, "ActionValue": "%1"})")
      .arg(QLatin1String(number));
}

class PeerPacing : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    ASSERT_TRUE(runtime_.isValid());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("XDG_RUNTIME_DIR", runtime_.path());
    env_.insert("HALVEX_LOG_STDERR", "1");
    env_.insert("QT_QPA_PLATFORM", "xcb");
    subapp_.setProcessEnvironment(env_);
    subapp_.start(kSubapp, {});
    ASSERT_TRUE(subapp_.waitForStarted(5000));
    ASSERT_TRUE(halvex::test::waitUntil(
        [&] { return QFile::exists(runtime_.path() + "/com.halvex.subappRel"); }));
  }

  void TearDown() override {
    subapp_.terminate();
    subapp_.waitForFinished(5000);
  }

  // What the companion logged so far (its standard error, gathered).
  const std::string& log() {
    log_ += subapp_.readAllStandardError().toStdString();
    return log_;
  }

  void startPeer(QProcess& peer, const QStringList& arguments) {
    peer.setProcessEnvironment(env_);
    peer.start(kPeer, arguments);
    ASSERT_TRUE(peer.waitForStarted(5000));
  }

  QTemporaryDir runtime_;
  QProcessEnvironment env_;
  QProcess subapp_;
  std::string log_;
};

TEST_F(PeerPacing, PacedSendsArriveInOrderAndTheProgramEnds) {
  QProcess peer;
  startPeer(peer, {"--interval", "50", meetingNumber("first"), meetingNumber("second")});
  ASSERT_TRUE(peer.waitForFinished(10000));
  EXPECT_EQ(peer.exitCode(), 0);
  const std::string out = peer.readAllStandardOutput().toStdString();
  EXPECT_EQ(count(out, "reply: i have receive:"), 2u) << out;
  EXPECT_LT(out.find("first"), out.find("second")) << out;
}

TEST_F(PeerPacing, RepeatedSendsStartAgainUntilStopped) {
  QProcess peer;
  startPeer(peer, {"--interval", "20", "--repeat", meetingNumber("one"), meetingNumber("two")});
  // Three rounds: the list started again after its last message, more than once.
  ASSERT_TRUE(halvex::test::waitUntil([&] { return count(log(), R"("ActionValue": "two")") >= 3; },
                                      std::chrono::seconds(10)))
      << log();
  EXPECT_EQ(peer.state(), QProcess::Running);
  peer.terminate();
  ASSERT_TRUE(peer.waitForFinished(5000));
  const std::string& received = log();
  EXPECT_LT(received.find(R"("ActionValue": "one")"), received.find(R"("ActionValue": "two")"));
}

TEST_F(PeerPacing, RepeatWithoutAnIntervalIsRefused) {
  QProcess peer;
  startPeer(peer, {"--repeat", meetingNumber("never")});
  ASSERT_TRUE(peer.waitForFinished(5000));
  EXPECT_EQ(peer.exitCode(), 2);
  EXPECT_THAT(peer.readAllStandardError().toStdString(), HasSubstr("--repeat needs --interval"));
  EXPECT_EQ(log().find("never"), std::string::npos);
}

}  // namespace
