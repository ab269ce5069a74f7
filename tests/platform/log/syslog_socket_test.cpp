// The log daemon's side of /dev/log, played by a socket in a private folder: what arrives, in
// what order and form, across daemon restarts and batches, and what is still written at exit.

#include "platform/log/syslog_socket.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cstring>
#include <ctime>
#include <future>
#include <regex>
#include <string>
#include <vector>

#include "platform/log/system_log.h"

extern char** environ;

namespace halvex::platform {
namespace {

// A daemon's socket at `path`, read with a time-out so that a missing line fails the test.
class FakeLogDaemon {
 public:
  FakeLogDaemon(const std::string& path, int type = SOCK_DGRAM) : path_(path), type_(type) {
    fd_ = ::socket(AF_UNIX, type | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ::unlink(path.c_str());
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    if (type == SOCK_STREAM) {
      EXPECT_EQ(::listen(fd_, 4), 0);
    }
    const timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  }
  ~FakeLogDaemon() {
    if (connection_ >= 0) ::close(connection_);
    ::close(fd_);
    ::unlink(path_.c_str());
  }

  // The next line, or "" after five seconds without one.
  std::string next() {
    if (type_ == SOCK_DGRAM) {
      std::string line(256 * 1024, '\0');
      const ssize_t n = ::recv(fd_, line.data(), line.size(), 0);
      line.resize(n > 0 ? std::size_t(n) : 0);
      return line;
    }
    if (connection_ < 0) {
      connection_ = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      const timeval timeout{5, 0};
      ::setsockopt(connection_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    }
    for (;;) {
      if (const auto end = stream_.find('\0'); end != std::string::npos) {
        std::string line = stream_.substr(0, end);
        stream_.erase(0, end + 1);
        return line;
      }
      char chunk[4096];
      const ssize_t n = ::recv(connection_, chunk, sizeof chunk, 0);
      if (n <= 0) return {};
      stream_.append(chunk, std::size_t(n));
    }
  }

  // True when nothing more arrives within a tenth of a second.
  bool quiet() {
    const timeval shortWait{0, 100'000};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &shortWait, sizeof shortWait);
    char byte;
    const bool nothing = ::recv(fd_, &byte, 1, 0) < 0;
    const timeval timeout{5, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    return nothing;
  }

 private:
  std::string path_;
  int type_;
  int fd_ = -1;
  int connection_ = -1;
  std::string stream_;
};

std::vector<LogLine> numberedLines(int count, std::time_t when = std::time(nullptr)) {
  std::vector<LogLine> lines;
  for (int i = 0; i < count; ++i) lines.push_back({"line " + std::to_string(i), when});
  return lines;
}

std::string expectedStamp(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%b %e %T", &local);
  return text;
}

class SyslogSocketTest : public ::testing::Test {
 protected:
  QTemporaryDir folder_;
  std::string path_ = (folder_.path() + "/log").toStdString();
};

TEST_F(SyslogSocketTest, LinesArriveInOrderInTheSyslogFormatAcrossBatches) {
  FakeLogDaemon daemon(path_);
  SyslogSocket socket(path_, "halvex-test");
  const std::time_t when = 1'700'000'000;
  const auto lines = numberedLines(150, when);  // more than one system call's batch
  // The daemon's queue holds only a few datagrams: the sender waits for the reader, as it would.
  auto sent = std::async(std::launch::async, [&] { return socket.send(lines); });
  const std::string prefix =
      "<13>" + expectedStamp(when) + " halvex-test[" + std::to_string(::getpid()) + "]: ";
  for (int i = 0; i < 150; ++i) ASSERT_EQ(daemon.next(), prefix + "line " + std::to_string(i));
  EXPECT_TRUE(sent.get());
  EXPECT_TRUE(daemon.quiet());
}

TEST_F(SyslogSocketTest, ADaemonThatRestartedIsFoundAgainWithoutLosingOrRepeatingLines) {
  SyslogSocket socket(path_, "halvex-test");
  {
    FakeLogDaemon first(path_);
    ASSERT_TRUE(socket.send(numberedLines(1)));
    EXPECT_TRUE(first.next().ends_with("line 0"));
  }
  FakeLogDaemon second(path_);
  ASSERT_TRUE(socket.send(numberedLines(3)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(second.next().ends_with("line " + std::to_string(i)));
  EXPECT_TRUE(second.quiet());
}

TEST_F(SyslogSocketTest, AStreamDaemonGetsNulTerminatedLines) {
  FakeLogDaemon daemon(path_, SOCK_STREAM);
  SyslogSocket socket(path_, "halvex-test");
  ASSERT_TRUE(socket.send(numberedLines(3)));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(daemon.next().ends_with("]: line " + std::to_string(i)));
}

TEST_F(SyslogSocketTest, WithoutADaemonTheLinesAreDroppedAndTheCallerToldSo) {
  SyslogSocket socket(path_, "halvex-test");
  EXPECT_FALSE(socket.send(numberedLines(2)));
}

TEST_F(SyslogSocketTest, ALineTooLongForADatagramIsLostAloneNotTheLinesAfterIt) {
  FakeLogDaemon daemon(path_);
  SyslogSocket socket(path_, "halvex-test");
  std::vector<LogLine> lines = numberedLines(3);
  lines[1].text.assign(8 << 20, 'x');
  ASSERT_TRUE(socket.send(lines));
  EXPECT_TRUE(daemon.next().ends_with("line 0"));
  EXPECT_TRUE(daemon.next().ends_with("line 2"));
}

// The whole path of systemLog(): the writer thread, in order, and a normal exit writes what is
// still queued. The process that logs is this test program started again, so that the exit is a
// real one.
constexpr char kChildVariable[] = "HALVEX_TEST_LOG_CHILD_SOCKET";
constexpr int kChildLines = 2000;

TEST(SystemLogTest, EveryLineReachesTheDaemonInOrderEvenWhenTheProcessExitsAtOnce) {
  if (const char* socketPath = std::getenv(kChildVariable)) {
    setSystemLogSocketPath(socketPath);
    for (int i = 0; i < kChildLines; ++i) systemLog("exit line " + std::to_string(i));
    std::exit(0);
  }
  QTemporaryDir folder;
  const std::string path = (folder.path() + "/log").toStdString();
  FakeLogDaemon daemon(path);

  std::string filter = "--gtest_filter=" + std::string(::testing::UnitTest::GetInstance()
                                                           ->current_test_info()
                                                           ->test_suite_name()) +
                       "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::string variable = std::string(kChildVariable) + "=" + path;
  std::vector<char*> environment;
  for (char** entry = environ; *entry; ++entry) environment.push_back(*entry);
  environment.push_back(variable.data());
  environment.push_back(nullptr);
  char self[] = "/proc/self/exe";
  char* argv[] = {self, filter.data(), nullptr};
  posix_spawn_file_actions_t quietOutput;
  ::posix_spawn_file_actions_init(&quietOutput);
  ::posix_spawn_file_actions_addopen(&quietOutput, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = -1;
  const int spawned = ::posix_spawn(&child, self, &quietOutput, nullptr, argv, environment.data());
  ::posix_spawn_file_actions_destroy(&quietOutput);
  ASSERT_EQ(spawned, 0);

  const std::regex format(R"(<13>\w{3} [ \d]\d \d\d:\d\d:\d\d halvex-subapp\[\d+\]: exit line (\d+))");
  for (int i = 0; i < kChildLines; ++i) {
    const std::string line = daemon.next();
    std::smatch match;
    ASSERT_TRUE(std::regex_match(line, match, format)) << "line " << i << ": " << line;
    ASSERT_EQ(match[1].str(), std::to_string(i));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace halvex::platform
