// halvex-subapp and halvex-peer as two real processes, talking over real sockets and the real
// session bus.

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>

#include "platform/dbus/distributed_notifications.h"
#include "program_paths.h"
#include "support/test_env.h"

using namespace halvex;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

class TwoProcesses : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    HX_REQUIRE_BUS();
    ASSERT_TRUE(runtime_.isValid());
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert("XDG_RUNTIME_DIR", runtime_.path());
    env_.insert("HALVEX_LOG_STDERR", "1");
    env_.insert("QT_QPA_PLATFORM", "xcb");
    startSubapp(subapp_);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(socketPath()); }))
        << subapp_.readAllStandardError().toStdString();
  }

  void TearDown() override {
    subapp_.terminate();
    subapp_.waitForFinished(5000);
  }

  void startSubapp(QProcess& process) {
    process.setProcessEnvironment(env_);
    process.start(kSubapp, {});
    ASSERT_TRUE(process.waitForStarted(5000));
  }

  QString socketPath() const { return runtime_.path() + "/com.halvex.subappRel"; }

  // Runs halvex-peer to its end; its standard output.
  std::string peer(const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(env_);
    process.start(kPeer, arguments);
    EXPECT_TRUE(process.waitForFinished(20000));
    return process.readAllStandardOutput().toStdString();
  }

  // Waits until the companion's log (its standard error) holds `needle`.
  bool logShows(const std::string& needle,
                std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return test::waitUntil(
        [&] {
          log_ += subapp_.readAllStandardError().toStdString();
          return log_.find(needle) != std::string::npos;
        },
        timeout);
  }

  QTemporaryDir runtime_;
  QProcessEnvironment env_;
  QProcess subapp_;
  std::string log_;
};

std::string pidAnswer(qint64 pid) {
  return "request 33:\n{\n  \"ActionTarget\" : 1,\n  \"ActionType\" : 16,\n  \"ActionValue\" : " +
         std::to_string(pid) + "\n}";
}

TEST_F(TwoProcesses, ProcessIdQueryIsAnsweredBeforeTheReply) {
  const std::string query = R"({"ActionTarget": 1, "ActionType": 16})";
  const std::string out = peer({"--listen", QString::fromStdString(query)});
  const auto answer = out.find(pidAnswer(subapp_.processId()));
  const auto reply = out.find("reply: i have receive:" + query);
  ASSERT_NE(answer, std::string::npos) << out;
  ASSERT_NE(reply, std::string::npos) << out;
  EXPECT_LT(answer, reply);
}

TEST_F(TwoProcesses, RepliesAndTheAppAnswers) {
  const std::string out =
      peer({"--listen", "--linger", "200", R"({"ActionTarget": 1, "ActionType": 12})",
            R"({"ActionTarget": 1, "ActionType": 14, "ActionKey": 234})", "not json at all"});
  EXPECT_THAT(out, HasSubstr("request 33:\n{\n  \"ActionTarget\" : 1,\n  \"ActionType\" : 12\n}"));
  EXPECT_THAT(out, HasSubstr("\"ActionType\" : 13,\n  \"ActionKey\" : 234,\n  \"ActionValue\" : "));
  EXPECT_THAT(out, HasSubstr("reply: i have receive:not json at all"));
  EXPECT_TRUE(logShows("json解析失败："));

  const std::string ignored = peer({"--id", "33", R"({"ActionTarget": 1, "ActionType": 16})"});
  EXPECT_THAT(ignored, HasSubstr("reply: i have receive:(null)"));
  EXPECT_THAT(ignored, Not(HasSubstr("request 33")));
}

TEST_F(TwoProcesses, ChatCommandReachesTheChatMirror) {
  // "imsh": the chat window is shown.
  peer({R"({"ActionTarget": 7, "ActionValue": {"commandKey": 1768780648}})"});
  EXPECT_TRUE(logShows(R"([I] IM => "recv msg)")) << log_;
}

TEST_F(TwoProcesses, FallbackCarriesMessagesBothWays) {
  auto center = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  std::vector<std::string> fromCompanion;
  center->addObserver(
      std::string("com.halvex.cfnotification"),
      [&](const std::string&, const std::string& object, const platform::UserInfo& info) {
        if (object == "com.halvex.subappRel" && info.count("message"))
          fromCompanion.push_back(info.at("message"));
      });
  // No main client listens: the companion answers through the fallback as well.
  const std::string out = peer({"--fallback", R"({"ActionTarget": 1, "ActionType": 16})"});
  EXPECT_THAT(out, HasSubstr("posted:"));
  ASSERT_TRUE(test::waitUntil([&] { return !fromCompanion.empty(); })) << log_;
  EXPECT_THAT(fromCompanion.front(),
              HasSubstr("\"ActionValue\" : " + std::to_string(subapp_.processId())));

  // A post made by another D-Bus client.
  fromCompanion.clear();
  QProcess gdbus;
  gdbus.start(
      "gdbus",
      {"emit", "--session", "--object-path", "/com/halvex/DistributedNotifications", "--signal",
       "com.halvex.DistributedNotifications.Post", "'com.halvex.cfnotification'",
       "'com.halvex.mainappRel'", R"({'message': '{"ActionTarget": 1, "ActionType": 12}'})"});
  ASSERT_TRUE(gdbus.waitForFinished(10000));
  ASSERT_EQ(gdbus.exitCode(), 0) << gdbus.readAllStandardError().toStdString();
  ASSERT_TRUE(test::waitUntil([&] { return !fromCompanion.empty(); }));
  EXPECT_THAT(fromCompanion.front(), HasSubstr("\"ActionType\" : 12"));
  EXPECT_TRUE(logShows("AppCommu:MessagePort: remote messagePort create failed! msg:"));
}

TEST_F(TwoProcesses, SecondInstanceLeavesThePortToTheFirstAndSaysWhy) {
  // Without HALVEX_LOG_STDERR: errors reach standard error on their own.
  QProcess second;
  QProcessEnvironment env = env_;
  env.remove("HALVEX_LOG_STDERR");
  second.setProcessEnvironment(env);
  second.start(kSubapp, {});
  ASSERT_TRUE(second.waitForFinished(10000));
  EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(second.exitCode(), 1);
  EXPECT_THAT(second.readAllStandardError().toStdString(),
              HasSubstr("[E] another halvex-subapp of this user is already listening on the local "
                        "port; this one exits"));
  EXPECT_THAT(peer({R"({"ActionTarget": 9})"}), HasSubstr("reply: i have receive:"));
}

// SIGTERM (the session or the main client ending us) and SIGINT (Ctrl-C) leave as a normal exit
// does: the socket and its lock file are gone, and lines still queued for the log file and the
// system log are written.
TEST_F(TwoProcesses, TerminationSignalsLeaveThroughTheNormalExit) {
  const QString logFile = runtime_.path() + "/logs/subapp.log";
  QStringList messages = {
      QStringLiteral(R"({"ActionTarget": 1, "ActionType": 60, "ActionValue": "%1"})").arg(logFile)};
  for (int i = 0; i < 50; ++i)
    messages << QStringLiteral(R"({"ActionTarget": 9, "ActionValue": "last %1"})").arg(i);
  for (const int signalNumber : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalNumber == SIGTERM ? "SIGTERM" : "SIGINT");
    ASSERT_THAT(peer(messages),
                HasSubstr("reply: i have receive:" + messages.last().toStdString()));
    ::kill(pid_t(subapp_.processId()), signalNumber);
    ASSERT_TRUE(subapp_.waitForFinished(10000));
    EXPECT_EQ(subapp_.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(subapp_.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(socketPath()));
    EXPECT_FALSE(QFileInfo::exists(runtime_.path() + "/.com.halvex.subappRel.lock"));
    const std::string lastLine = "receive message is:" + messages.last().toStdString();
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_THAT(file.readAll().toStdString(), HasSubstr(lastLine));
    EXPECT_THAT(subapp_.readAllStandardError().toStdString(), HasSubstr(lastLine));
    // The next round starts afresh on the same runtime folder.
    file.remove();
    startSubapp(subapp_);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(socketPath()); }));
  }
}

TEST_F(TwoProcesses, MainClientKilledWhileWatchedPutsTheWindowsAway) {
  // A main client whose executable has a name of its own, so exactly one process matches it.
  QTemporaryDir bin;
  const QString client = bin.path() + "/stand-in-client";
  ASSERT_TRUE(QFile::copy(kPeer, client));
  QProcess mainClient;
  mainClient.setProcessEnvironment(env_);
  mainClient.start(client, {"--listen"});
  ASSERT_TRUE(mainClient.waitForStarted(5000));
  ASSERT_TRUE(
      test::waitUntil([&] { return mainClient.bytesAvailable() > 0 || mainClient.canReadLine(); }));

  peer({R"({"ActionTarget": 1, "ActionType": 15, "ActionValue": "stand-in-client"})",
        R"({"ActionTarget": 9})"});
  mainClient.kill();
  mainClient.waitForFinished(5000);
  EXPECT_TRUE(logShows("--0311-- terminated的值改变了,")) << log_;
  // Still serving.
  EXPECT_THAT(peer({R"({"ActionTarget": 9})"}), HasSubstr("reply: i have receive:"));
}

TEST_F(TwoProcesses, AnotherUsersConnectionIsClosedUnanswered) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  // Let the other user reach the socket, so that only the peer check stands in the way.
  ::chmod(runtime_.path().toLocal8Bit().constData(), 0755);
  ::chmod(socketPath().toLocal8Bit().constData(), 0777);
  const std::string path = socketPath().toStdString();
  const pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(10);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) _exit(11);
    const char text[] = R"({"ActionTarget":1,"ActionType":16})";
    std::uint32_t header[3] = {0x484D5031u, 1u, std::uint32_t(sizeof(text) - 1)};
    // The companion may close the connection before these are written: without MSG_NOSIGNAL
    // the write would raise SIGPIPE and kill the child instead of reporting "refused".
    if (send(fd, header, sizeof(header), MSG_NOSIGNAL) != sizeof(header)) _exit(0);  // refused
    (void)!send(fd, text, sizeof(text) - 1, MSG_NOSIGNAL);
    char reply[64];
    _exit(read(fd, reply, sizeof(reply)) > 0 ? 12 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "11: could not connect, 12: answered";
}

}  // namespace
