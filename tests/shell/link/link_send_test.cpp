// Sending to the main client: the port, its failures and the fallback.

#include <numeric>

#include "link_fixture.h"

using namespace halvex;
using namespace halvex::test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class LinkSend : public LinkFixture {};

const std::string kText = "{\n  \"ActionTarget\" : 2,\n  \"ActionType\" : 13\n}";
const std::string kMicQuery =
    "{\n  \"ActionTarget\" : 2,\n  \"ActionType\" : 14,\n  \"ActionKey\" : 208\n}";

TEST_F(LinkSend, AnsweredSendReturnsEnd) {
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  EXPECT_THAT(sentTexts(), ElementsAre(kText));
  EXPECT_THAT(postedTexts(), IsEmpty());
  EXPECT_EQ(logCount("AppCommu:MessagePort: send msg is :" + kText), 1);
  EXPECT_EQ(link_->sendMessageToDameonWith(std::nullopt, 33), std::nullopt);
  EXPECT_EQ(sentTexts().size(), 1u);
}

TEST_F(LinkSend, WithoutTheMainClientsPortEveryTextTakesTheFallbackOnce) {
  ports_->remoteAvailable = false;
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), std::nullopt);
  EXPECT_THAT(postedTexts(), ElementsAre(kText));
  EXPECT_EQ(center_->posts.front().object, "com.halvex.subappRel");
  EXPECT_EQ(center_->posts.front().name, "com.halvex.cfnotification");
  EXPECT_EQ(logCount("[E] AppCommu:MessagePort: remote messagePort create failed! msg:"), 1);
  EXPECT_EQ(logCount("[I] AppCommu:CFNotification: send msg is:"), 1);
}

TEST_F(LinkSend, MicLevelQueriesAreDroppedAndEveryFortiethIsLogged) {
  ports_->remoteAvailable = false;
  for (int i = 0; i < 81; ++i) link_->sendMessageToDameonWith(kMicQuery, 33);
  EXPECT_THAT(postedTexts(), IsEmpty());
  EXPECT_EQ(logCount("AppCommu:CFNotification: not send msg is:"), 3);  // 1st, 41st, 81st
  EXPECT_EQ(logCount("send msg is :"), 0) << "never in the system log either";
  EXPECT_EQ(link_->fallbackDropCountForTests(), 81);
}

TEST_F(LinkSend, InvalidNewPortTakesTheFallbackAndIsReplacedAtTheNextSend) {
  ports_->remoteValidOnConnect = false;
  link_->sendMessageToDameonWith(kText, 33);
  EXPECT_THAT(postedTexts(), ElementsAre(kText));
  EXPECT_EQ(logCount("[E] AppCommu:MessagePort: remote messagePort create invalid! msg:"), 1);

  ports_->remoteValidOnConnect = true;
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  EXPECT_EQ(logCount("[E] AppCommu:MessagePort: remote messagePort is invalid! msg:"), 1);
  EXPECT_EQ(connectCount(), 2);
  EXPECT_THAT(sentTexts(), ElementsAre(kText));
}

struct FailureCase {
  platform::SendStatus status;
  bool delivered;
  bool closedUnanswered;
  bool takesFallback;
};

TEST_F(LinkSend, FailedSendTakesTheFallbackUnlessTheMainClientMayStillHandleIt) {
  const FailureCase cases[] = {
      {platform::SendStatus::SendTimeout, false, false, true},
      {platform::SendStatus::TransportError, false, false, true},
      // The main client has the request and may have acted on it, or still will: a toggle sent
      // twice is undone.
      {platform::SendStatus::ReplyTimeout, true, false, false},
      {platform::SendStatus::BecameInvalid, true, false, false},
      {platform::SendStatus::TransportError, true, false, false},
      // It hung up before a byte of its reply: it died holding the request.
      {platform::SendStatus::BecameInvalid, true, true, true},
      {platform::SendStatus::TransportError, true, true, true},
  };
  for (const FailureCase& c : cases) {
    center_->posts.clear();
    scriptNextOutcome(c.status, c.delivered, c.closedUnanswered);
    EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), std::nullopt);
    EXPECT_EQ(postedTexts().size(), c.takesFallback ? 1u : 0u)
        << int(c.status) << (c.closedUnanswered ? " closed unanswered" : "");
    EXPECT_GE(logCount("[D] AppCommu:MessagePort: remote messagePort send failed:" +
                       std::to_string(int(c.status))),
              1);
  }
}

// The cached port is not probed before a send: a write it refuses before delivering anything means
// the main client went away since, and the port is connected anew once. A fresh port that refuses
// the write sends the text through the fallback.
TEST_F(LinkSend, RefusedWriteOnTheCachedPortConnectsAgainOnce) {
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  ASSERT_EQ(connectCount(), 1);
  scriptNextOutcome(platform::SendStatus::InvalidPort, false);
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  EXPECT_EQ(connectCount(), 2);
  EXPECT_THAT(postedTexts(), IsEmpty());
  EXPECT_EQ(logCount("AppCommu:MessagePort: remote messagePort is invalid! msg:" + kText), 1);
  EXPECT_EQ(logCount("AppCommu:MessagePort: send msg is :" + kText), 2);

  scriptNextOutcome(platform::SendStatus::InvalidPort, false);
  scriptNextOutcome(platform::SendStatus::InvalidPort, false);
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), std::nullopt);
  EXPECT_EQ(connectCount(), 3);
  EXPECT_THAT(postedTexts(), ElementsAre(kText));
  EXPECT_EQ(logCount("[D] AppCommu:MessagePort: remote messagePort send failed:-3"), 1);
}

// A send waits in a nested loop; a message routed inside that wait may send again and replace the
// cached port. The outer send keeps its own reference and finishes normally.
TEST_F(LinkSend, NestedSendThatDropsTheCachedPortLeavesTheOuterSendIntact) {
  bool nested = false;
  duringSend([&](FakeRemotePort& port) {
    if (nested) return;
    nested = true;
    port.invalidate();
    EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  });
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  EXPECT_EQ(connectCount(), 2);
}

// Posts and other peers' requests that arrive faster than the main client answers: inside a wait
// nothing of theirs is routed (a request is answered at once), so sends never nest for them and
// the stack unwinds to the loop after every send; then they are routed in order, one per turn.
TEST_F(LinkSend, OtherPeersMessagesAreHeldDuringAWaitAndRoutedInOrderAfterIt) {
  constexpr int kPosts = 300;
  int next = 0;
  int depth = 0;
  int deepest = 0;
  ports_->remotePeerPid = 4242;  // the main client
  ports_->requestPeerPid = 777;  // another peer
  std::vector<std::string> replies;
  const auto post = [&](int seq) {
    center_->deliver(
        "com.halvex.cfnotification", "com.halvex.mainappRel",
        {{"message", R"({"ActionTarget":1,"ActionType":16,"seq":)" + std::to_string(seq) + "}"}});
  };
  duringSend([&](FakeRemotePort&) {
    ++depth;
    deepest = std::max(deepest, depth);
    // Two posts and a port request arrive during every wait.
    for (int i = 0; i < 2 && next < kPosts; ++i) post(next++);
    if (replies.size() < 50) replies.push_back(request(R"({"ActionTarget":1,"ActionType":12})"));
    --depth;
  });
  post(next++);
  for (int guard = 0; guard < 10000 && link_->heldMessageCountForTests() > 0; ++guard)
    QCoreApplication::processEvents();
  EXPECT_EQ(link_->heldMessageCountForTests(), 0u);
  EXPECT_EQ(deepest, 1);

  // Every post was received and routed once, in the order posted.
  std::vector<int> order;
  for (const std::string& line : logLines()) {
    const auto at = line.find("receive message is:{\"ActionTarget\":1,\"ActionType\":16,\"seq\":");
    if (at != std::string::npos) order.push_back(std::stoi(line.substr(line.rfind(':') + 1)));
  }
  std::vector<int> expected(kPosts);
  std::iota(expected.begin(), expected.end(), 0);
  EXPECT_EQ(order, expected);
  // Each post and each port request sent its answer; every request got its reply.
  EXPECT_EQ(sentTexts().size(), std::size_t(kPosts) + replies.size());
  for (const std::string& reply : replies)
    EXPECT_EQ(reply, R"(i have receive:{"ActionTarget":1,"ActionType":12})");
}

// The main client may send to us before it answers: its requests are routed inside the wait (it
// must not deadlock), nesting at most to the limit; beyond it they are held, answered at once and
// routed in order after the waits.
TEST_F(LinkSend, TheWaitedPeersRequestsAreRoutedInsideTheWaitUpToTheNestingLimit) {
  ports_->remotePeerPid = 4242;
  ports_->requestPeerPid = 4242;
  int depth = 0;
  int deepest = 0;
  int asked = 0;
  std::vector<std::string> replies;
  duringSend([&](FakeRemotePort&) {
    ++depth;
    deepest = std::max(deepest, depth);
    if (asked < 12) {
      const std::string text =
          R"({"ActionTarget":1,"ActionType":12,"n":)" + std::to_string(asked++) + "}";
      replies.push_back(request(text));
      EXPECT_EQ(replies.back(), "i have receive:" + text);
    }
    --depth;
  });
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  EXPECT_EQ(deepest, 8);
  EXPECT_GT(link_->heldMessageCountForTests(), 0u);
  for (int guard = 0; guard < 1000 && link_->heldMessageCountForTests() > 0; ++guard)
    QCoreApplication::processEvents();
  EXPECT_EQ(link_->heldMessageCountForTests(), 0u);
  EXPECT_EQ(asked, 12);
  // The first send, then one answer per request.
  EXPECT_EQ(sentTexts().size(), 13u);
}

// Posts held during a wait count against their sender: one bus client cannot pin more than its
// share, and another sender's posts are still held and routed.
TEST_F(LinkSend, OneFallbackSenderHoldsAtMostItsShareDuringAWait) {
  const std::string large = R"({"ActionTarget":2,"ActionType":13,"ActionKey":203,"ActionValue":")" +
                            std::string(4 << 20, 'p') + R"("})";
  bool posted = false;
  duringSend([&](FakeRemotePort&) {
    if (std::exchange(posted, true)) return;
    center_->sender = ":1.66";
    for (int i = 0; i < 20; ++i)
      center_->deliver("com.halvex.cfnotification", "com.halvex.mainappRel", {{"message", large}});
    center_->sender = ":1.7";
    center_->deliver("com.halvex.cfnotification", "com.halvex.mainappRel",
                     {{"message", R"({"ActionTarget":9,"from":"another sender"})"}});
  });
  EXPECT_EQ(link_->sendMessageToDameonWith(kText, 33), "end");
  const std::size_t share = link::kMaxHeldBytesPerPoster / large.size();
  EXPECT_EQ(link_->heldMessageCountForTests(), share + 1);
  EXPECT_EQ(logCount("bytes from its sender), message of"), 20 - int(share));
  for (int guard = 0; guard < 1000 && link_->heldMessageCountForTests() > 0; ++guard)
    QCoreApplication::processEvents();
  EXPECT_EQ(logCount(R"(receive message is:{"ActionTarget":9,"from":"another sender"})"), 1);
}

TEST_F(LinkSend, SecondListenerOnTheNameIsRefused) {
  EXPECT_EQ(link_->startListenning(), AppCommunicationManager::ListenResult::Listening);
  ports_->createFailure = platform::CreateStatus::NameInUse;
  EXPECT_EQ(link_->startListenning(), AppCommunicationManager::ListenResult::NameInUse);
}

TEST(LinkStatus, StatusTimerLogsAtOnceAndEveryTwentySeconds) {
  std::atomic<int> lines = 0;
  platform::setSystemLogObserver([&](std::string_view line) {
    if (line == "[I] Status => live") ++lines;
  });
  platform::VirtualClock clock;
  platform::RunLoop::main().setClock(&clock);
  {
    AppCommunicationManager link(LinkServices{std::make_unique<FakeMessagePortService>(),
                                              std::make_unique<FakeDistributedNotificationCenter>(),
                                              std::make_unique<FakeProcessService>(),
                                              WindowTargets{}});
    QCoreApplication::processEvents();
    EXPECT_EQ(lines, 1);
    clock.advance(std::chrono::seconds(59));
    EXPECT_EQ(lines, 3);
  }
  platform::RunLoop::main().setClock(nullptr);
  platform::setSystemLogObserver(nullptr);
}

}  // namespace
