// The listener answers only processes of its own user (SO_PEERCRED).

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>

#include "platform/ipc/message_port.h"
#include "platform/ipc/raw_port_peer.h"
#include "platform/ipc/served_connection.h"
#include "platform/log/system_log.h"

using namespace halvex::platform;
using namespace halvex::test;
using namespace std::chrono_literals;

namespace {

// What the child saw, as its exit code.
enum ChildResult {
  kClosedUnanswered = 0,
  kAnswered = 1,
  kNoAnswerNoClose = 2,
  kCannotConnect = 3,
  kCannotBecomeNobody = 4
};

// Runs in the forked child: only system calls, then _exit.
[[noreturn]] void connectAsNobody(const std::string& socketPath, const std::string& request) {
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(kCannotBecomeNobody);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const sockaddr_un address = unixAddress(socketPath);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::_exit(kCannotConnect);
  }
  (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  pollfd ready{fd, POLLIN, 0};
  if (::poll(&ready, 1, 5000) <= 0) ::_exit(kNoAnswerNoClose);
  char byte;
  ::_exit(::recv(fd, &byte, 1, 0) > 0 ? kAnswered : kClosedUnanswered);
}

TEST(PortPeerCheck, ConnectionFromAnotherUserIsClosedUnanswered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempFolder folder;
  // The other user must reach the socket at all, so that our own check is what stops it.
  ASSERT_EQ(::chmod(folder.path().c_str(), 0711), 0);
  auto service = makeUnixMessagePortService(folder.path());
  int calls = 0;
  auto created = service->createLocal("com.halvex.subappRel", [&](std::int32_t, std::string_view) {
    ++calls;
    return std::string("answer");
  });
  ASSERT_EQ(created.status, CreateStatus::Created) << created.detail;
  const auto socketPath = folder.path() / "com.halvex.subappRel";
  ASSERT_EQ(::chmod(socketPath.c_str(), 0777), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) connectAsNobody(socketPath, RawPeer::requestFrame(1, "let me in"));
  int status = -1;
  ASSERT_TRUE(waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10s));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kClosedUnanswered);
  EXPECT_EQ(calls, 0);

  // The same request from our own user is answered.
  RawPeer own(socketPath);
  ASSERT_TRUE(own.write(RawPeer::requestFrame(1, "me")));
  EXPECT_EQ(own.readReply(), "answer");
  EXPECT_EQ(calls, 1);
}

// Runs in the forked child: opens `count` connections and leaves them idle; once the parent writes
// a byte to `go`, exits with how many are still open.
[[noreturn]] void holdIdleConnections(const std::string& socketPath, int count, int go) {
  std::vector<int> fds;
  const sockaddr_un address = unixAddress(socketPath);
  for (int i = 0; i < count; ++i) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
      ::_exit(255);
    fds.push_back(fd);
  }
  char byte;
  (void)!::read(go, &byte, 1);
  int open = 0;
  for (const int fd : fds) {
    pollfd state{fd, POLLIN, 0};
    open += ::poll(&state, 1, 0) == 0 ? 1 : 0;  // closed by the listener: readable (end of stream)
  }
  ::_exit(open);
}

// Another process that fills the port with idle connections makes room among its own: the main
// client's connection, idle the longest of all, stays open and is served.
TEST(PortPeerCheck, IdleConnectionsOfAnotherProcessNeverCloseTheMainClients) {
  TempFolder folder;
  auto service = makeUnixMessagePortService(folder.path());
  auto created = service->createLocal("com.halvex.subappRel", [](std::int32_t, std::string_view b) {
    return "re:" + std::string(b);
  });
  ASSERT_EQ(created.status, CreateStatus::Created) << created.detail;
  created.port->protectPeer([] { return std::optional<int>(::getpid()); });
  std::atomic<int> madeRoom = 0;
  setSystemLogObserver([&](std::string_view line) {
    if (line.find("closed the idle connection") != std::string_view::npos) ++madeRoom;
  });
  const auto socketPath = folder.path() / "com.halvex.subappRel";
  RawPeer mainClient(socketPath);
  ASSERT_TRUE(mainClient.write(RawPeer::requestFrame(1, "first")));
  ASSERT_EQ(mainClient.readReply(), "re:first");

  constexpr int kIdle = 100;
  int go[2];
  ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) holdIdleConnections(socketPath, kIdle, go[0]);
  const int share = int(port_limits::kMaxConnectionsPerPeer);
  EXPECT_TRUE(waitUntil([&] { return madeRoom == kIdle - share; }, 10s)) << madeRoom;

  ASSERT_TRUE(mainClient.write(RawPeer::requestFrame(1, "still served")));
  EXPECT_EQ(mainClient.readReply(), "re:still served");
  (void)!::write(go[1], "g", 1);
  int status = -1;
  ASSERT_TRUE(waitUntil([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 10s));
  setSystemLogObserver(nullptr);
  for (const int fd : go) ::close(fd);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), share);
}

}  // namespace
