// Sends through a RemotePort: to our own listener on this thread (served inside the send's
// nested wait), and to raw peers that misbehave on purpose.

#include <sys/socket.h>
#include <unistd.h>

#include "platform/ipc/message_port.h"
#include "platform/ipc/raw_port_peer.h"
#include "platform/runloop/run_loop.h"

using namespace halvex::platform;
using namespace halvex::test;
using namespace std::chrono_literals;

namespace {

constexpr char kMainClientPortName[] = "com.halvex.mainappRel";

class PortSendTest : public ::testing::Test {
 protected:
  std::filesystem::path socketPath() const { return folder.path() / kMainClientPortName; }

  void listen(LocalPort::Callback callback) {
    auto created = service->createLocal(kMainClientPortName, std::move(callback));
    ASSERT_EQ(created.status, CreateStatus::Created) << created.detail;
    local = std::move(created.port);
  }

  // Sends as the link does: send time-out 0, a reply time-out that a test can shorten.
  static SendOutcome send(RemotePort& port, std::string_view text,
                          std::chrono::milliseconds replyTimeout = 5s) {
    return port.send(33, text, 0ms, replyTimeout);
  }

  TempFolder folder;
  std::unique_ptr<MessagePortService> service = makeUnixMessagePortService(folder.path());
  std::unique_ptr<LocalPort> local;
};

TEST_F(PortSendTest, RoundTripThroughOwnListener) {
  std::vector<std::int32_t> ids;
  listen([&](std::int32_t id, std::string_view bytes) {
    ids.push_back(id);
    return "i have receive:" + std::string(bytes);
  });
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  EXPECT_TRUE(remote->isValid());
  EXPECT_EQ(remote->name(), kMainClientPortName);

  for (const std::string text : {"{\"ActionTarget\" : 1}", "", "second on the same stream"}) {
    const SendOutcome outcome = send(*remote, text);
    EXPECT_EQ(outcome.status, SendStatus::Success);
    EXPECT_EQ(outcome.code(), 0);
    EXPECT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.reply, "i have receive:" + text);
  }
  EXPECT_EQ(ids, (std::vector<std::int32_t>{33, 33, 33}));
  EXPECT_TRUE(remote->isValid());
}

TEST_F(PortSendTest, LargeReplyComesBackWhole) {
  // Larger than any socket buffer: the listener writes it in parts while the sender reads.
  const std::string big(3 << 20, 'r');
  listen([&](std::int32_t, std::string_view) { return big; });
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  const SendOutcome outcome = remote->send(1, "x", 0ms, 10s);
  ASSERT_EQ(outcome.status, SendStatus::Success);
  EXPECT_EQ(outcome.reply->size(), big.size());
  EXPECT_EQ(send(*remote, "again").status, SendStatus::Success);
}

TEST_F(PortSendTest, NothingListeningGivesNoPort) {
  EXPECT_EQ(service->connectRemote(kMainClientPortName), nullptr);  // no file
  {
    RawListener stale(socketPath(), false);  // a file nobody answers on
    ASSERT_TRUE(stale.ok());
  }
  EXPECT_EQ(service->connectRemote(kMainClientPortName), nullptr);
}

TEST_F(PortSendTest, SilentPeerGivesReplyTimeoutAfterDelivery) {
  RawListener silent(socketPath(), true);  // connections wait in its backlog, never answered
  ASSERT_TRUE(silent.ok());
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  int ticks = 0;
  TimerSource timer(kDefaultMode, 20ms, true, [&] { ++ticks; });
  timer.start();
  const SendOutcome outcome = send(*remote, "hello", 300ms);
  EXPECT_EQ(outcome.status, SendStatus::ReplyTimeout);
  EXPECT_EQ(outcome.code(), -2);
  EXPECT_TRUE(outcome.delivered);
  EXPECT_GT(ticks, 2);  // default-mode timers ran during the wait
  // A reply arriving now would be taken for the next request's: the stream is given up.
  EXPECT_FALSE(remote->isValid());
  EXPECT_EQ(send(*remote, "next").status, SendStatus::InvalidPort);
}

TEST_F(PortSendTest, PeerClosingAfterTheRequestMakesPortInvalid) {
  RawListener raw(socketPath(), true);
  ASSERT_TRUE(raw.ok());
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  std::string seen;
  // Runs inside the send's wait: takes the request whole, then hangs up without a reply.
  RunLoop::post([&] {
    const int fd = raw.accept();
    char buffer[64];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n > 0) seen.assign(buffer, static_cast<std::size_t>(n));
    ::close(fd);
  });
  const SendOutcome outcome = send(*remote, "bye");
  EXPECT_EQ(outcome.status, SendStatus::BecameInvalid);
  EXPECT_TRUE(outcome.delivered);
  // Not a byte of the reply came: the peer went away without answering.
  EXPECT_TRUE(outcome.closedUnanswered);
  EXPECT_EQ(seen, RawPeer::requestFrame(33, "bye"));
  EXPECT_FALSE(remote->isValid());
}

TEST_F(PortSendTest, PeerClosingInTheMiddleOfItsReplyHadAnswered) {
  RawListener raw(socketPath(), true);
  ASSERT_TRUE(raw.ok());
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  // Takes the request, writes two bytes of the reply's header, and hangs up.
  RunLoop::post([&] {
    const int fd = raw.accept();
    char buffer[64];
    (void)!::recv(fd, buffer, sizeof buffer, 0);
    (void)!::send(fd, "\x05\x00", 2, MSG_NOSIGNAL);
    ::close(fd);
  });
  const SendOutcome outcome = send(*remote, "half");
  EXPECT_EQ(outcome.status, SendStatus::BecameInvalid);
  EXPECT_TRUE(outcome.delivered);
  EXPECT_FALSE(outcome.closedUnanswered);  // it had begun to answer: it handled the request
}

TEST_F(PortSendTest, HangUpWhileIdleInvalidatesAndSendIsNotDelivered) {
  listen([](std::int32_t, std::string_view) { return "ok"; });
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  local.reset();  // the listener goes away with its connections
  // Before the run loop has seen the hang-up, the write itself is refused: nothing delivered.
  const SendOutcome outcome = send(*remote, "late");
  EXPECT_EQ(outcome.status, SendStatus::InvalidPort);
  EXPECT_EQ(outcome.code(), -3);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_FALSE(remote->isValid());

  // Once the run loop has seen it, the port reads invalid without a send.
  listen([](std::int32_t, std::string_view) { return "ok"; });
  auto second = service->connectRemote(kMainClientPortName);
  ASSERT_NE(second, nullptr);
  local.reset();
  EXPECT_TRUE(halvex::test::waitUntil([&] { return !second->isValid(); }));
}

TEST_F(PortSendTest, SendTimeoutZeroNeverWaitsForAPeerThatDoesNotRead) {
  RawListener stuck(socketPath(), true);
  ASSERT_TRUE(stuck.ok());
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  // Far more than the socket buffers hold: part of it is written, the rest cannot be, at once.
  const std::string huge(8 << 20, 'h');
  const auto started = std::chrono::steady_clock::now();
  const SendOutcome outcome = remote->send(33, huge, 0ms, 5s);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 1s);
  EXPECT_EQ(outcome.status, SendStatus::SendTimeout);
  EXPECT_EQ(outcome.code(), -1);
  EXPECT_FALSE(outcome.delivered);
  // Half a frame is on the stream: the port cannot be used for another request.
  EXPECT_FALSE(remote->isValid());

  // With a send time-out, the same write waits (bounded) for room.
  auto again = service->connectRemote(kMainClientPortName);
  ASSERT_NE(again, nullptr);
  const auto waited = std::chrono::steady_clock::now();
  EXPECT_EQ(again->send(33, huge, 150ms, 5s).status, SendStatus::SendTimeout);
  EXPECT_GE(std::chrono::steady_clock::now() - waited, 140ms);
}

TEST_F(PortSendTest, OversizedRequestIsRefusedBeforeWriting) {
  listen([](std::int32_t, std::string_view) { return "ok"; });
  auto remote = service->connectRemote(kMainClientPortName);
  ASSERT_NE(remote, nullptr);
  const SendOutcome outcome = remote->send(33, std::string((16 << 20) + 1, 'o'), 1s, 1s);
  EXPECT_EQ(outcome.status, SendStatus::TransportError);
  EXPECT_FALSE(outcome.delivered);
  EXPECT_TRUE(remote->isValid());
  EXPECT_EQ(send(*remote, "fine").status, SendStatus::Success);
}

TEST_F(PortSendTest, NestedSendOnTheSamePortWhileTheCallerDropsIt) {
  // The cached port, as the link holds it; the outer send is called through it directly.
  std::shared_ptr<RemotePort> cached;
  std::optional<SendOutcome> nested;
  listen([&](std::int32_t, std::string_view bytes) -> std::string {
    if (bytes == "outer") {
      // Inside the outer send's wait: a second send on the same port, then the cache is
      // dropped, as the link does when it finds its port wanting.
      nested = send(*cached, "inner");
      cached.reset();
    }
    return "re:" + std::string(bytes);
  });
  cached = service->connectRemote(kMainClientPortName);
  ASSERT_NE(cached, nullptr);
  std::weak_ptr<RemotePort> watch = cached;

  const SendOutcome outer = cached->send(33, "outer", 0ms, 5s);
  EXPECT_EQ(outer.status, SendStatus::Success);
  EXPECT_EQ(outer.reply, "re:outer");
  ASSERT_TRUE(nested);
  EXPECT_EQ(nested->status, SendStatus::Success);
  EXPECT_EQ(nested->reply, "re:inner");
  EXPECT_TRUE(watch.expired());  // freed once the outer send let go of it
}

TEST_F(PortSendTest, PortClosedInsideTheWaitEndsTheWaitAsBecameInvalid) {
  const struct {
    const char* what;
    bool invalidateRemote;
    bool destroyListener;
    bool closedUnanswered;  // the listener's side hung up, rather than ours
  } cases[] = {{"invalidate() on the waiting port", true, false, false},
               {"listener destroyed by its own callback", false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::shared_ptr<RemotePort> remote;
    listen([&](std::int32_t, std::string_view) -> std::string {
      if (c.invalidateRemote) remote->invalidate();
      if (c.destroyListener) local.reset();
      return "never read";
    });
    remote = service->connectRemote(kMainClientPortName);
    ASSERT_NE(remote, nullptr);
    const SendOutcome outcome = send(*remote, "x");
    EXPECT_EQ(outcome.status, SendStatus::BecameInvalid);
    EXPECT_EQ(outcome.code(), -5);
    EXPECT_TRUE(outcome.delivered);
    EXPECT_EQ(outcome.closedUnanswered, c.closedUnanswered);
    EXPECT_FALSE(remote->isValid());
    local.reset();
  }
}

TEST_F(PortSendTest, ListenerServesDuringAModalRun) {
  // Messages must also arrive while a modal window runs its loop.
  listen([](std::int32_t, std::string_view bytes) { return std::string(bytes); });
  RawPeer peer(socketPath());
  ASSERT_TRUE(peer.connected());
  std::optional<std::string> reply;
  ModalRun modal;
  RunLoop::post([&] {
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoopMode::Modal);
    peer.write(RawPeer::requestFrame(2, "modal"));
    reply = peer.readReply();
    modal.stop();
  });
  modal.exec();
  EXPECT_EQ(reply, "modal");
}

}  // namespace
