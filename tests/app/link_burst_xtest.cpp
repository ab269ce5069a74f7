// The companion as a separate process under abuse: a burst of fallback posts with a main client
// that answers and one that does not, connections that declare large frames and stall, and a
// request of the largest size.

#include <gmock/gmock.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <fstream>
#include <numeric>
#include <sstream>

#include "platform/dbus/distributed_notifications.h"
#include "platform/ipc/port_frame.h"
#include "platform/ipc/raw_port_peer.h"
#include "program_paths.h"
#include "stand_in_main_client.h"
#include "support/test_env.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HX_HAS_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef HX_HAS_ADDRESS_SANITIZER
#define HX_HAS_ADDRESS_SANITIZER 0
#endif

using namespace halvex;
using namespace std::chrono_literals;

namespace {

// The resident memory of a process, in bytes.
std::size_t residentBytes(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoull(line.substr(6)) * 1024;
  }
  return 0;
}

class LinkBurst : public ::testing::Test {
 protected:
  void SetUp() override {
    HX_REQUIRE_X();
    HX_REQUIRE_BUS();
    ASSERT_TRUE(runtime_.isValid());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", runtime_.path());
    env.insert("HALVEX_LOG_STDERR", "1");
    env.insert("QT_QPA_PLATFORM", "xcb");
    subapp_.setProcessEnvironment(env);
    // Into a file: a pipe nobody drains would block the companion's logging.
    subapp_.setStandardErrorFile(runtime_.filePath("subapp.log"));
    subapp_.start(kSubapp, {});
    ASSERT_TRUE(subapp_.waitForStarted(5000));
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(path("com.halvex.subappRel")); }));
  }
  void TearDown() override {
    subapp_.terminate();
    subapp_.waitForFinished(5000);
  }

  QString path(const QString& name) const { return runtime_.filePath(name); }
  std::string companionSocket() const { return path("com.halvex.subappRel").toStdString(); }
  std::string mainClientSocket() const { return path("com.halvex.mainappRel").toStdString(); }
  bool running() { return subapp_.state() == QProcess::Running; }

  // Posts `count` process-id queries back to back, as the main client would through the fallback.
  static void postBurst(platform::DistributedNotificationCenter& center, int count) {
    for (int i = 0; i < count; ++i) {
      center.post(
          "com.halvex.cfnotification", "com.halvex.mainappRel",
          {{"message", R"({"ActionTarget":1,"ActionType":16,"seq":)" + std::to_string(i) + "}"}});
    }
  }

  // The sequence numbers of the posts the companion routed, in the order it did, once its log
  // (written by a thread of its own) shows `count` of them.
  std::vector<int> routedPosts(std::size_t count) {
    std::vector<int> order;
    test::waitUntil(
        [&] {
          order = routedPostsSoFar();
          return order.size() >= count;
        },
        10s);
    return order;
  }
  std::vector<int> routedPostsSoFar() {
    std::ifstream log(path("subapp.log").toStdString());
    std::vector<int> order;
    std::string line;
    const std::string marker = R"(receive message is:{"ActionTarget":1,"ActionType":16,"seq":)";
    while (std::getline(log, line)) {
      const auto at = line.find(marker);
      if (at != std::string::npos) order.push_back(std::atoi(line.c_str() + at + marker.size()));
    }
    return order;
  }

  std::string pidAnswer() const {
    return "{\n  \"ActionTarget\" : 1,\n  \"ActionType\" : 16,\n  \"ActionValue\" : " +
           std::to_string(subapp_.processId()) + "\n}";
  }

  // A request on the companion's port gets its reply at once.
  bool portAnswers() {
    test::RawPeer peer(companionSocket());
    const std::string text = R"({"ActionTarget":9})";
    return peer.write(test::RawPeer::requestFrame(1, text)) &&
           peer.readReply() == "i have receive:" + text;
  }

  QTemporaryDir runtime_;
  QProcess subapp_;
};

std::vector<int> zeroTo(int count) {
  std::vector<int> all(count);
  std::iota(all.begin(), all.end(), 0);
  return all;
}

TEST_F(LinkBurst, BurstOfPostsWithAMainClientThatAnswersSendsEveryAnswerInOrder) {
  constexpr int kPosts = 5000;
  test::StandInMainClient mainClient(mainClientSocket(), true);
  ASSERT_TRUE(mainClient.listening());
  auto center = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  postBurst(*center, kPosts);
  EXPECT_TRUE(portAnswers());
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= kPosts; }, 60s))
      << mainClient.requestCount() << " answers";
  EXPECT_TRUE(running());
  for (const std::string& request : mainClient.requests()) EXPECT_EQ(request, pidAnswer());
  EXPECT_EQ(routedPosts(kPosts), zeroTo(kPosts));
}

TEST_F(LinkBurst, BurstOfPostsWithAMainClientThatNeverAnswersKeepsThePortAnswered) {
  constexpr int kPosts = 5000;
  test::StandInMainClient mainClient(mainClientSocket(), false);
  ASSERT_TRUE(mainClient.listening());
  auto center = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  postBurst(*center, kPosts);
  // The first post's send waits; no other post is routed inside that wait (they are held), and
  // the port still answers.
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= 1; }, 20s));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(portAnswers());
  EXPECT_EQ(mainClient.requestCount(), 1u);
  EXPECT_TRUE(running());
  // Once the main client answers, every post is routed and sent, in order (the port requests
  // above name no part of the program and send nothing).
  mainClient.startAnswering();
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= kPosts; }, 60s))
      << mainClient.requestCount() << " answers";
  EXPECT_EQ(routedPosts(kPosts), zeroTo(kPosts));
  EXPECT_TRUE(running());
}

TEST_F(LinkBurst, StalledLargeDeclarationsPinNoMemoryAndLargestRequestIsAnswered) {
  const std::size_t before = residentBytes(subapp_.processId());
  std::vector<std::unique_ptr<test::RawPeer>> stalled;
  for (int i = 0; i < 64; ++i) {
    stalled.push_back(std::make_unique<test::RawPeer>(companionSocket()));
    const auto header =
        platform::port_frame::requestHeader(1, platform::port_frame::kMaxPayloadBytes);
    ASSERT_TRUE(stalled.back()->write(std::string(header.data(), header.size())));
  }
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(portAnswers());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  EXPECT_LT(residentBytes(subapp_.processId()), before + (std::size_t{64} << 20));

  test::RawPeer client(companionSocket());
  const std::string largest(platform::port_frame::kMaxPayloadBytes, 'x');
  ASSERT_TRUE(client.write(test::RawPeer::requestFrame(1, largest)));
  const auto reply = client.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->size(), std::string_view("i have receive:").size() + largest.size());
  EXPECT_TRUE(running());
}

// A request whose handling sends, and during that send a fallback post that sends too: once the
// main client answers (after 300 ms), the request's reply follows at once, not at the next timer.
TEST_F(LinkBurst, RequestThatSendsIsAnsweredAsSoonAsTheMainClientAnswers) {
  test::StandInMainClient mainClient(mainClientSocket(), false);
  ASSERT_TRUE(mainClient.listening());
  auto center = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  test::RawPeer asker(companionSocket());
  const std::string query = R"({"ActionTarget":1,"ActionType":16})";
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(asker.write(test::RawPeer::requestFrame(1, query)));
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= 1; }));
  test::pumpEventsFor(100ms);
  postBurst(*center, 1);
  test::pumpEventsFor(std::max(0ms, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        300ms - (std::chrono::steady_clock::now() - start))));
  mainClient.startAnswering();
  const auto header = asker.read(platform::port_frame::kReplyHeaderBytes, 2s);
  ASSERT_TRUE(header);
  EXPECT_EQ(asker.read(platform::port_frame::loadU32(header->data())), "i have receive:" + query);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  // The post was routed too, and its answer sent.
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= 2; }, 2s));
  EXPECT_EQ(routedPosts(1), zeroTo(1));
}

// One client of the session bus posts while a send waits: what it can have held is capped, so the
// companion's memory stays within that cap whatever it posts.
TEST_F(LinkBurst, PostsOfOneSenderHeldDuringAWaitStayWithinItsShare) {
#if defined(__SANITIZE_ADDRESS__) || HX_HAS_ADDRESS_SANITIZER
  // AddressSanitizer keeps freed memory in its quarantine (256 MiB by default), so the resident
  // size measures the sanitizer, not what the companion holds; the other builds check it.
  GTEST_SKIP() << "resident size is the sanitizer's quarantine under AddressSanitizer";
#endif
  test::StandInMainClient mainClient(mainClientSocket(), false);
  ASSERT_TRUE(mainClient.listening());
  auto center = platform::makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  // A send that waits: the main client holds its reply.
  test::RawPeer asker(companionSocket());
  ASSERT_TRUE(asker.write(test::RawPeer::requestFrame(1, R"({"ActionTarget":1,"ActionType":16})")));
  ASSERT_TRUE(test::waitUntil([&] { return mainClient.requestCount() >= 1; }));
  const std::size_t before = residentBytes(subapp_.processId());

  constexpr int kPosts = 32;  // 128 MiB: four times what its share lets it hold
  const std::string large = R"({"ActionTarget":2,"ActionType":13,"ActionKey":203,"ActionValue":")" +
                            std::string(4 << 20, 'p') + R"("})";
  const auto logged = [&](const std::string& needle) {
    std::ifstream log(path("subapp.log").toStdString());
    std::string line;
    int count = 0;
    while (std::getline(log, line)) count += line.find(needle) != std::string::npos;
    return count;
  };
  // One after the other, each once the companion has taken the one before off the bus.
  std::size_t peak = 0;
  for (int i = 1; i <= kPosts; ++i) {
    center->post("com.halvex.cfnotification", "com.halvex.mainappRel", {{"message", large}});
    ASSERT_TRUE(test::waitUntil(
        [&] { return logged("AppCommu:CFNotification: receive msg is:") == i; }, 10s))
        << "post " << i;
    peak = std::max(peak, residentBytes(subapp_.processId()));
  }
  const int share = int((32u << 20) / large.size());
  EXPECT_TRUE(test::waitUntil(
      [&] { return logged("from its sender), message of") == kPosts - share; }, 10s));
  peak = std::max(peak, residentBytes(subapp_.processId()));
  // The held posts, plus room for the one being read off the bus (its text in two forms).
  EXPECT_LT(peak - before, std::size_t(32u << 20) + std::size_t(48u << 20))
      << "RSS grew by " << (peak - before) / (1 << 20) << " MiB";
  mainClient.startAnswering();
  EXPECT_TRUE(asker.readReply());
  EXPECT_TRUE(running());
}

}  // namespace
