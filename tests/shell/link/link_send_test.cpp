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

// Posts that arrive faster than the main client answers: each routed post sends, and its wait
// routes the next post. Beyond the nesting limit they are held, then routed in order; the port's
// requests are still answered meanwhile, and nothing is lost.
TEST_F(LinkSend, BurstOfPostsNestsOnlyToTheLimitAndEveryPostIsRoutedInOrder) {
  constexpr int kPosts = 300;
  int next = 0;
  int depth = 0;
  int deepest = 0;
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
  EXPECT_LE(deepest, 8);
  EXPECT_GE(deepest, 2);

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
