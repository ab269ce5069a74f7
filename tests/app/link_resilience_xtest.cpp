// The companion as a separate process against peers that fail it: a main client that never
// answers, one that dies holding a request, and a peer that floods the companion's port while the
// companion sends. The fallback is watched on the private session bus.

#include <gmock/gmock.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "companion_process_fixture.h"
#include "platform/dbus/distributed_notifications.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/raw_port_peer.h"
#include "stand_in_main_client.h"
#include "support/separate_processes.h"
#include "support/test_env.h"

using namespace halvex;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// The companion's wait for a reply, shortened from 100 s so that its expiry can be watched.
constexpr auto kReplyTimeout = 1500ms;
// Room for a loaded machine on top of the time-out.
constexpr auto kSlack = 2500ms;

using Clock = std::chrono::steady_clock;

class LinkResilience : public test::CompanionProcessTest {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    HX_REQUIRE_BUS();
    center_ = platform::makeDBusDistributedNotificationCenter();
    ASSERT_TRUE(center_->isAvailable());
    test::recordCompanionPosts(*center_, fallbackPosts_);
    QProcessEnvironment extra;
    extra.insert("HALVEX_REPLY_TIMEOUT_MS", QString::number(kReplyTimeout.count()));
    ASSERT_NO_FATAL_FAILURE(startCompanion(extra));
  }

  // A request on the companion's port that sends nothing gets its reply at once.
  bool portAnswersAtOnce() {
    const auto start = Clock::now();
    return portAnswers() && Clock::now() - start < 1s;
  }

  std::vector<std::string> fallbackPosts_;  // the companion's posts, in order
  std::unique_ptr<platform::DistributedNotificationCenter> center_;
};

TEST_F(LinkResilience, MainClientThatNeverAnswersHoldsNoSendPastTheReplyTimeout) {
  test::StandInMainClient mainClient(mainClientSocket(), false);
  ASSERT_TRUE(mainClient.listening());
  const std::string query = R"({"ActionTarget":1,"ActionType":16})";
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE(round);
    // The query is answered by a send of the companion's own, before its reply comes back.
    test::RawPeer asker(companionSocket());
    const auto start = Clock::now();
    ASSERT_TRUE(asker.write(test::RawPeer::requestFrame(1, query)));
    ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= std::size_t(round); }));
    // While that send waits, the port goes on answering.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(portAnswersAtOnce());
    const auto reply = asker.read(platform::port_frame::kReplyHeaderBytes, kReplyTimeout + kSlack);
    const auto waited = Clock::now() - start;
    ASSERT_TRUE(reply);
    EXPECT_EQ(asker.read(platform::port_frame::loadU32(reply->data())), "i have receive:" + query);
    EXPECT_GE(waited, kReplyTimeout - 50ms);
    EXPECT_LT(waited, kReplyTimeout + kSlack);
  }
  // Each answer reached the main client once and was not posted again: it may still act on it.
  test::pumpEventsFor(300ms);
  EXPECT_THAT(mainClient.requests(), ElementsAre(pidAnswer(), pidAnswer(), pidAnswer()));
  EXPECT_THAT(fallbackPosts_, IsEmpty());
  EXPECT_EQ(logCount("AppCommu:MessagePort: remote messagePort send failed:-2"), 3);
  EXPECT_TRUE(running());
}

// The main client's port, held by a child process that accepts one connection and exits without
// answering, as a main client that crashes while it handles a request: after reading the whole
// request, or before reading anything. What it read comes back through a pipe.
class DyingMainClient {
 public:
  DyingMainClient(const std::string& socketPath, bool readsRequest) {
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = test::unixAddress(socketPath);
    ok_ = ::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
          ::listen(listener, 8) == 0 && ::pipe(pipe_) == 0;
    if (!ok_) {
      ::close(listener);
      return;
    }
    child_ = ::fork();
    if (child_ == 0) serveOnceAndDie(listener, pipe_[1], readsRequest);
    // The child alone holds the port from now on: its exit closes it.
    ::close(listener);
    ::close(pipe_[1]);
    ok_ = child_ > 0;
  }
  ~DyingMainClient() {
    if (child_ > 0) {
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    if (pipe_[0] >= 0) ::close(pipe_[0]);
  }
  DyingMainClient(const DyingMainClient&) = delete;
  DyingMainClient& operator=(const DyingMainClient&) = delete;

  bool ok() const { return ok_; }

  // The payload of the request it read before it died (empty when it read none), once it is gone.
  std::optional<std::string> lastWords() {
    std::string out;
    for (;;) {
      pollfd ready{pipe_[0], POLLIN, 0};
      if (::poll(&ready, 1, 10000) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = ::read(pipe_[0], buffer, sizeof buffer);
      if (n < 0) return std::nullopt;
      if (n == 0) return out;
      out.append(buffer, std::size_t(n));
    }
  }

 private:
  // In the child: system calls only, no allocation (the parent has threads).
  [[noreturn]] static void serveOnceAndDie(int listener, int out, bool readsRequest) {
    pollfd ready{listener, POLLIN, 0};
    if (::poll(&ready, 1, 20000) <= 0) ::_exit(1);
    const int connection = ::accept(listener, nullptr, nullptr);
    if (connection < 0) ::_exit(1);
    if (readsRequest) {
      static char frame[65536];
      std::size_t got = 0;
      while (got < platform::port_frame::kRequestHeaderBytes ||
             got < platform::port_frame::kRequestHeaderBytes +
                       platform::port_frame::loadU32(frame + 8)) {
        const ssize_t n = ::read(connection, frame + got, sizeof frame - got);
        if (n <= 0) ::_exit(1);
        got += std::size_t(n);
      }
      (void)!::write(out, frame + platform::port_frame::kRequestHeaderBytes,
                     got - platform::port_frame::kRequestHeaderBytes);
    }
    ::_exit(0);
  }

  bool ok_ = false;
  int pipe_[2] = {-1, -1};
  pid_t child_ = -1;
};

TEST_F(LinkResilience, MainClientDyingBeforeItAnswersGetsTheMessageThroughTheFallbackOnce) {
  const std::string query = R"({"ActionTarget":1,"ActionType":16})";
  for (const bool readsRequest : {true, false}) {
    SCOPED_TRACE(readsRequest ? "dies after reading the request" : "dies before reading it");
    fallbackPosts_.clear();
    DyingMainClient mainClient(mainClientSocket(), readsRequest);
    ASSERT_TRUE(mainClient.ok());
    test::RawPeer asker(companionSocket());
    const auto start = Clock::now();
    ASSERT_TRUE(asker.write(test::RawPeer::requestFrame(1, query)));
    EXPECT_EQ(asker.readReply(), "i have receive:" + query);
    // Its death ends the send at once, not at the reply time-out.
    EXPECT_LT(Clock::now() - start, kReplyTimeout);
    EXPECT_EQ(mainClient.lastWords(), readsRequest ? pidAnswer() : "");
    ASSERT_TRUE(test::waitUntil([&] { return !fallbackPosts_.empty(); }));
    test::pumpEventsFor(500ms);
    EXPECT_THAT(fallbackPosts_, ElementsAre(pidAnswer()));
    ::unlink(mainClientSocket().c_str());
  }
  EXPECT_TRUE(running());
}

// A peer on the companion's port that sends request after request as fast as it is answered, on a
// thread of its own; or, with `junk`, connects, writes a frame that breaks the protocol and leaves.
class Flooder {
 public:
  Flooder(std::string socketPath, std::vector<std::pair<std::int32_t, std::string>> requests,
          bool junk = false)
      : path_(std::move(socketPath)), requests_(std::move(requests)), junk_(junk) {
    thread_ = std::thread([this] { run(); });
  }
  ~Flooder() {
    stop_ = true;
    thread_.join();
  }
  // Replies read (or junk connections made) so far.
  int count() const { return count_; }

 private:
  int connect() const {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = test::unixAddress(path_);
    timeval limit{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }

  static bool readExactly(int fd, char* out, std::size_t count) {
    for (std::size_t got = 0; got < count;) {
      const ssize_t n = ::recv(fd, out + got, count - got, 0);
      if (n <= 0) return false;
      got += std::size_t(n);
    }
    return true;
  }

  void run() {
    int fd = -1;
    for (std::size_t next = 0; !stop_; ++next) {
      if (fd < 0) fd = connect();
      if (fd < 0) continue;
      if (junk_) {
        (void)!::send(fd, "not a frame at all", 18, MSG_NOSIGNAL);
        ::close(fd);
        fd = -1;
        ++count_;
        continue;
      }
      const auto& [id, text] = requests_[next % requests_.size()];
      const std::string frame = test::RawPeer::requestFrame(id, text);
      char header[platform::port_frame::kReplyHeaderBytes];
      std::string reply;
      bool ok = ::send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) == ssize_t(frame.size()) &&
                readExactly(fd, header, sizeof header);
      if (ok) {
        reply.resize(platform::port_frame::loadU32(header));
        ok = readExactly(fd, reply.data(), reply.size());
      }
      if (!ok) {
        ::close(fd);
        fd = -1;
        continue;
      }
      ++count_;
    }
    if (fd >= 0) ::close(fd);
  }

  std::string path_;
  std::vector<std::pair<std::int32_t, std::string>> requests_;
  bool junk_;
  std::atomic<bool> stop_{false};
  std::atomic<int> count_{0};
  std::thread thread_;
};

TEST_F(LinkResilience, PeerFloodingThePortDoesNotStopTheCompanionsSends) {
  test::StandInMainClient mainClient(mainClientSocket(), true);
  ASSERT_TRUE(mainClient.listening());
  const std::vector<std::pair<std::int32_t, std::string>> requests = {
      {1, R"({"ActionTarget":9,"ActionType":13})"},
      {2, R"({"ActionTarget":2,"ActionType":13,"ActionKey":232,"ActionValue":3})"},
      {33, R"({"ActionTarget":1,"ActionType":16})"},
      {4, "\xff\xfe not text"},
      {5, "not json"},
  };
  std::vector<std::unique_ptr<Flooder>> flood;
  for (int i = 0; i < 6; ++i)
    flood.push_back(std::make_unique<Flooder>(companionSocket(), requests));
  flood.push_back(std::make_unique<Flooder>(companionSocket(), requests, /*junk=*/true));
  // Requests that make the companion send as well, so the flood's sends nest with ours.
  flood.push_back(std::make_unique<Flooder>(companionSocket(),
                                            std::vector<std::pair<std::int32_t, std::string>>{
                                                {6, R"({"ActionTarget":1,"ActionType":12})"}}));
  const auto floodCount = [&] {
    int total = 0;
    for (const auto& flooder : flood) total += flooder->count();
    return total;
  };
  ASSERT_TRUE(test::waitUntil([&] { return floodCount() > 200; }, 10s));

  // The companion's own sends, one per post, while the flood goes on.
  constexpr int kSends = 40;
  const auto pidAnswers = [&] {
    const auto all = mainClient.requests();
    return std::count(all.begin(), all.end(), pidAnswer());
  };
  const int floodBefore = floodCount();
  const auto start = Clock::now();
  for (int i = 0; i < kSends; ++i) {
    center_->post(
        "com.halvex.cfnotification", "com.halvex.mainappRel",
        {{"message", R"({"ActionTarget":1,"ActionType":16,"seq":)" + std::to_string(i) + "}"}});
    test::pumpEventsFor(20ms);
  }
  ASSERT_TRUE(test::waitUntil([&] { return pidAnswers() >= kSends; }, 20s))
      << pidAnswers() << " of " << kSends << " sends completed";
  const auto took = Clock::now() - start;
  EXPECT_LT(took, 15s);
  EXPECT_GT(floodCount(), floodBefore + 100) << "the flood went on meanwhile";
  flood.clear();

  EXPECT_EQ(pidAnswers(), kSends);
  EXPECT_THAT(fallbackPosts_, IsEmpty());  // every send was answered on the port
  // What the flooders had written before they went is still routed, some of it sends to the main
  // client; on a loaded machine under the sanitizers that can take over a second. Then the port
  // answers at once again.
  EXPECT_TRUE(test::waitUntil([&] { return portAnswersAtOnce(); }, 20s));
  EXPECT_TRUE(running());
}

// Every flood request makes the companion send: its sends nest to the limit and the rest of the
// flood is held (and answered at once). Messages of ours that arrive meanwhile are held in turn,
// and must still be sent while the flood goes on: a peer with a message held is not read until
// that message is routed, so the queue holds at most one message of each flooder.
TEST_F(LinkResilience, FloodOfRequestsThatSendDoesNotHoldBackOurSends) {
  test::StandInMainClient mainClient(mainClientSocket(), true);
  ASSERT_TRUE(mainClient.listening());
  std::vector<std::unique_ptr<Flooder>> flood;
  for (int i = 0; i < 12; ++i) {
    flood.push_back(std::make_unique<Flooder>(companionSocket(),
                                              std::vector<std::pair<std::int32_t, std::string>>{
                                                  {6, R"({"ActionTarget":1,"ActionType":12})"}}));
  }
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() > 200; }, 10s));
  const auto pidAnswers = [&] {
    const auto all = mainClient.requests();
    return std::count(all.begin(), all.end(), pidAnswer());
  };
  const std::string query = R"({"ActionTarget":1,"ActionType":16})";
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    const auto floodBefore = mainClient.requestCount();
    test::RawPeer asker(companionSocket());
    ASSERT_TRUE(asker.write(test::RawPeer::requestFrame(1, query)));
    EXPECT_EQ(asker.readReply(), "i have receive:" + query);
    EXPECT_TRUE(test::waitUntil([&] { return pidAnswers() > round; }, 2 * kSlack));
    EXPECT_GT(mainClient.requestCount(), floodBefore + 1) << "the flood went on meanwhile";
  }
  // The flooders were slowed, not shut out.
  const auto floodAfter = mainClient.requestCount();
  EXPECT_TRUE(test::waitUntil([&] { return mainClient.requestCount() > floodAfter + 200; }, 10s));
  flood.clear();
  EXPECT_EQ(pidAnswers(), 5);
  EXPECT_TRUE(running());
}

}  // namespace
