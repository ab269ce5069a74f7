// The listener against peers that hold on to it: declared lengths, stalls, many connections.

#include <QCoreApplication>
#include <memory>
#include <vector>

#include "platform/ipc/message_port.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/raw_port_peer.h"
#include "platform/ipc/served_connection.h"
#include "platform/runloop/clock.h"
#include "platform/runloop/run_loop.h"

using namespace halvex::platform;
using namespace halvex::test;
using namespace std::chrono_literals;

namespace {

constexpr char kLimitedPortName[] = "com.halvex.subappRel";

std::string headerOnly(std::uint32_t length) {
  const auto header = port_frame::requestHeader(1, length);
  return std::string(header.data(), header.size());
}

class PortLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto created =
        service->createLocal(kLimitedPortName, [this](std::int32_t, std::string_view bytes) {
          ++served;
          return "re:" + std::string(bytes);
        });
    ASSERT_EQ(created.status, CreateStatus::Created) << created.detail;
    port = std::move(created.port);
  }
  void TearDown() override { RunLoop::main().setClock(nullptr); }

  std::filesystem::path socketPath() const { return folder.path() / kLimitedPortName; }
  // Lets the listener take what the peers wrote.
  void pump() {
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  }
  bool answers(RawPeer& peer, const std::string& text) {
    return peer.write(RawPeer::requestFrame(1, text)) && peer.readReply() == "re:" + text;
  }

  TempFolder folder;
  std::unique_ptr<MessagePortService> service = makeUnixMessagePortService(folder.path());
  std::unique_ptr<LocalPort> port;
  int served = 0;
};

// A connection that stops in the middle of a frame is closed after the stall time-out; one that
// keeps sending (within its frame's deadline) and one that is idle between requests are kept.
TEST_F(PortLimitsTest, ConnectionSilentMidFrameIsClosedAfterTheStallTimeOut) {
  VirtualClock clock;
  RunLoop::main().setClock(&clock);
  RawPeer stalled(socketPath());
  RawPeer slow(socketPath());
  RawPeer idle(socketPath());
  ASSERT_TRUE(stalled.write(headerOnly(100) + "part"));
  ASSERT_TRUE(answers(idle, "x"));
  pump();
  clock.advance(port_limits::kStallTimeout / 2);
  ASSERT_TRUE(slow.write(headerOnly(4)));
  pump();
  clock.advance(port_limits::kStallTimeout / 2 - 1s);
  ASSERT_TRUE(slow.write("ab"));
  pump();
  clock.advance(2s);
  pump();
  EXPECT_TRUE(stalled.closedByPeer());
  ASSERT_TRUE(slow.write("cd"));
  EXPECT_EQ(slow.readReply(), "re:abcd");
  clock.advance(port_limits::kStallTimeout * 3);
  EXPECT_TRUE(answers(idle, "still here"));
}

// A peer that trickles a frame, each byte well within the stall time-out, is closed at the frame's
// deadline; a large frame that keeps a fair pace is given the time its size needs.
TEST_F(PortLimitsTest, FrameTrickledByteByByteIsClosedAtItsDeadline) {
  VirtualClock clock;
  RunLoop::main().setClock(&clock);
  RawPeer trickler(socketPath());
  const std::string frame = RawPeer::requestFrame(1, "one byte every six seconds");
  auto elapsed = 0s;
  bool closed = false;
  for (std::size_t sent = 0; sent < frame.size() && !closed; ++sent) {
    ASSERT_TRUE(trickler.write(frame.substr(sent, 1)));
    pump();
    clock.advance(6s);
    elapsed += 6s;
    pump();
    closed = trickler.closedByPeer(10ms);
  }
  EXPECT_TRUE(closed);
  EXPECT_GE(elapsed, port_limits::kFrameTimeout);
  EXPECT_LE(elapsed, port_limits::kFrameTimeout + 6s);
  EXPECT_EQ(served, 0);

  // 4 MiB at 256 KiB a second: longer than the bare frame time-out, well within its allowance.
  RawPeer large(socketPath());
  const std::string payload(4 << 20, 'L');
  const std::string big = RawPeer::requestFrame(1, payload);
  constexpr std::size_t kStep = 256 << 10;
  for (std::size_t at = 0; at < big.size(); at += kStep) {
    ASSERT_TRUE(large.write(std::string_view(big).substr(at, kStep)));
    pump();
    clock.advance(1s);
  }
  const auto reply = large.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), payload.size() + 3);
}

// Headers that declare the largest frame pin nothing: the buffers follow the bytes that came.
// More connections than the limit close the idle and stalled ones, never the newcomer.
TEST_F(PortLimitsTest, DeclaredLengthsPinNothingAndNewcomersAreNotRefused) {
  std::vector<std::unique_ptr<RawPeer>> holders;
  for (std::size_t i = 0; i < port_limits::kMaxConnections + 8; ++i) {
    holders.push_back(std::make_unique<RawPeer>(socketPath()));
    ASSERT_TRUE(holders.back()->write(headerOnly(port_frame::kMaxPayloadBytes)));
    pump();
  }
  // The main client connects last and is served at once.
  RawPeer client(socketPath());
  EXPECT_TRUE(answers(client, "hello"));
  // The oldest holders made room; the newest are still connected.
  int closed = 0;
  for (auto& holder : holders) closed += holder->closedByPeer(10ms) ? 1 : 0;
  EXPECT_GE(closed, 9);
  EXPECT_FALSE(holders.back()->closedByPeer(10ms));
  EXPECT_TRUE(answers(client, "again"));
}

// Requests read in part count against one total: past it, the connections silent the longest
// are closed to make room, so a stalled peer cannot keep the others out.
TEST_F(PortLimitsTest, BytesHeldForIncompleteRequestsHaveATotalLimit) {
  std::vector<std::unique_ptr<RawPeer>> holders;
  const std::size_t perHolder = port_frame::kMaxPayloadBytes - 1;
  const std::size_t fits = port_limits::kMaxHeldBytes / perHolder;
  for (std::size_t i = 0; i <= fits; ++i) {
    holders.push_back(std::make_unique<RawPeer>(socketPath()));
    std::string frame = headerOnly(port_frame::kMaxPayloadBytes);
    frame.append(perHolder, 'h');
    ASSERT_TRUE(holders.back()->write(frame));
    pump();
  }
  RawPeer client(socketPath());
  EXPECT_TRUE(answers(client, "small requests still pass"));
  EXPECT_EQ(served, 1);
  // The first holders went, the newest stays.
  EXPECT_TRUE(holders[0]->closedByPeer());
  EXPECT_TRUE(holders[1]->closedByPeer());
  EXPECT_FALSE(holders.back()->closedByPeer(10ms));
}

// A request of the largest size is answered even though its reply is longer by its prefix.
TEST_F(PortLimitsTest, RequestOfTheLargestSizeGetsItsReply) {
  RawPeer client(socketPath());
  const std::string largest(port_frame::kMaxPayloadBytes, 'L');
  ASSERT_TRUE(client.write(RawPeer::requestFrame(1, largest)));
  const auto reply = client.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), largest.size() + 3);
}

}  // namespace
