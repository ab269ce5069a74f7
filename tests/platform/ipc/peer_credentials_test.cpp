#include "platform/ipc/peer_credentials.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/ipc/message_port.h"
#include "platform/ipc/raw_port_peer.h"

using namespace halvex::platform;

TEST(PeerCredentials, NamesTheProcessOnTheOtherEnd) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
  EXPECT_EQ(socketPeerProcessId(pair[0]), ::getpid());
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_EQ(socketPeerProcessId(-1), std::nullopt);
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  EXPECT_EQ(socketPeerProcessId(pipeEnds[0]), std::nullopt);  // not a socket
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
}

TEST(PeerCredentials, ARemotePortKnowsItsListenersProcess) {
  halvex::test::TempFolder folder;
  auto service = makeUnixMessagePortService(folder.path());
  CreateResult local = service->createLocal(
      "com.halvex.peertest", [](std::int32_t, std::string_view) { return std::string("ok"); });
  ASSERT_EQ(local.status, CreateStatus::Created);
  auto remote = service->connectRemote("com.halvex.peertest");
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(remote->peerProcessId(), ::getpid());
}
