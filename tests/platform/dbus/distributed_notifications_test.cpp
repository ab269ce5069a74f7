// The fallback channel on a real session bus (the test process's own, see docs/testing.md).

#include "platform/dbus/distributed_notifications.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <vector>

#include "support/test_env.h"

using namespace halvex::platform;
using namespace halvex::test;
using namespace std::chrono_literals;

namespace {

struct Seen {
  std::string name;
  std::string object;
  UserInfo userInfo;
  bool operator==(const Seen&) const = default;
};

// Each test posts under names of its own, so posts of other tests on the bus do not mix in.
std::string uniqueName(const char* base) {
  static int counter = 0;
  return std::string(base) + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

bool runTool(const QString& program, const QStringList& arguments) {
  if (QStandardPaths::findExecutable(program).isEmpty()) return false;
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForFinished(10000)) return false;
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

TEST(DistributedNotifications, OwnPostComesBackToObserversOfItsName) {
  HX_REQUIRE_BUS();
  auto center = makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  const std::string wanted = uniqueName("com.halvex.cfnotification");
  const std::string other = uniqueName("com.halvex.other");
  std::vector<Seen> byName;
  std::vector<Seen> all;
  center->addObserver(wanted, [&](const std::string& n, const std::string& o, const UserInfo& u) {
    byName.push_back({n, o, u});
  });
  center->addObserver(std::nullopt,
                      [&](const std::string& n, const std::string& o, const UserInfo& u) {
                        if (n == wanted || n == other) all.push_back({n, o, u});
                      });

  const UserInfo info{{"message", "{\n  \"ActionTarget\" : 2\n}"}, {"ünï", "çødé"}};
  center->post(other, "com.halvex.subappRel", {});
  center->post(wanted, "com.halvex.subappRel", info);
  ASSERT_TRUE(waitUntil([&] { return all.size() == 2; }));
  ASSERT_EQ(byName.size(), 1u);  // the filtered observer saw only its name
  EXPECT_EQ(byName[0], (Seen{wanted, "com.halvex.subappRel", info}));
  EXPECT_TRUE(all[0] == byName[0] || all[1] == byName[0]);
  EXPECT_TRUE(all[0].name == other || all[1].name == other);
}

TEST(DistributedNotifications, PostsOfAnotherSenderArriveInOrder) {
  HX_REQUIRE_BUS();
  // A second connection of its own stands in for the main client's process.
  auto sender = makeDBusDistributedNotificationCenter(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  auto receiver = makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(sender->isAvailable());
  const std::string name = uniqueName("com.halvex.cfnotification");
  std::vector<std::string> texts;
  receiver->addObserver(
      name, [&](auto&, auto&, const UserInfo& info) { texts.push_back(info.at("message")); });
  std::vector<std::string> posted;
  for (int i = 0; i < 50; ++i) {
    posted.push_back("message " + std::to_string(i));
    sender->post(name, "com.halvex.mainappRel", {{"message", posted.back()}});
  }
  ASSERT_TRUE(waitUntil([&] { return texts.size() == posted.size(); }));
  EXPECT_EQ(texts, posted);
}

TEST(DistributedNotifications, PostFromAnotherProgramIsReceivedAndMalformedOnesIgnored) {
  HX_REQUIRE_BUS();
  auto center = makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(center->isAvailable());
  const std::string name = uniqueName("com.halvex.cfnotification");
  std::vector<Seen> seen;
  center->addObserver(name, [&](const std::string& n, const std::string& o, const UserInfo& u) {
    seen.push_back({n, o, u});
  });

  // Wrong argument types or counts, from anyone on the bus: dropped without harm.
  const QString target = QStringLiteral("com.halvex.DistributedNotifications.Post");
  ASSERT_TRUE(
      runTool("dbus-send", {"--session", "--type=signal", "/com/halvex/DistributedNotifications",
                            target, QString::fromStdString("string:" + name)}));
  ASSERT_TRUE(runTool(
      "dbus-send",
      {"--session", "--type=signal", "/com/halvex/DistributedNotifications", target,
       QString::fromStdString("string:" + name), "string:obj", "dict:string:int32:message,7"}));
  // As the main client would post it.
  ASSERT_TRUE(runTool("gdbus",
                      {"emit", "--session", "--object-path", "/com/halvex/DistributedNotifications",
                       "--signal", target, QString::fromStdString("\"" + name + "\""),
                       "\"com.halvex.mainappRel\"", "{'message': 'text'}"}))
      << "gdbus emit failed";
  // The bus keeps each sender's order, not the order between senders: wait before the next.
  ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }));
  EXPECT_EQ(seen[0], (Seen{name, "com.halvex.mainappRel", {{"message", "text"}}}));
  ASSERT_TRUE(
      runTool("dbus-send", {"--session", "--type=signal", "/com/halvex/DistributedNotifications",
                            target, QString::fromStdString("string:" + name),
                            "string:com.halvex.mainappRel", "dict:string:string:message,second"}));
  ASSERT_TRUE(waitUntil([&] { return seen.size() >= 2; }));
  pumpEventsFor(100ms);  // the malformed ones never turn up
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1].userInfo, (UserInfo{{"message", "second"}}));
}

// The reader stops inside the user info of a post too large; the next post still reads whole.
TEST(DistributedNotifications, PostOverTheCapIsDroppedAndTheNextOneArrives) {
  HX_REQUIRE_BUS();
  auto sender = makeDBusDistributedNotificationCenter(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
  auto receiver = makeDBusDistributedNotificationCenter();
  ASSERT_TRUE(sender->isAvailable());
  const std::string name = uniqueName("com.halvex.cfnotification");
  std::vector<UserInfo> seen;
  receiver->addObserver(name, [&](auto&, auto&, const UserInfo& info) { seen.push_back(info); });
  // Within the cap in UTF-16 units, over it in UTF-8 ("é" takes two bytes), in the first entry.
  std::string large;
  for (std::size_t i = 0; i < (std::size_t{16} << 20) / 2 + 1; ++i) large += "é";
  sender->post(name, "com.halvex.mainappRel", {{"a", large}, {"b", "after"}});
  sender->post(name, "com.halvex.mainappRel", {{"message", "small"}});
  // The small post queues behind the large one, which the bus carries into and out of its daemon.
  ASSERT_TRUE(waitUntil([&] { return !seen.empty(); }, kLargestFrameDeadline));
  pumpEventsFor(100ms);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (UserInfo{{"message", "small"}}));
}

TEST(DistributedNotifications, ObserverRemovedDuringDeliveryIsNotCalled) {
  HX_REQUIRE_BUS();
  auto center = makeDBusDistributedNotificationCenter();
  const std::string name = uniqueName("com.halvex.remove");
  int first = 0;
  int second = 0;
  DistributedNotificationCenter::ObserverId secondId = 0;
  center->addObserver(name, [&](auto&, auto&, auto&) {
    ++first;
    center->removeObserver(secondId);
  });
  secondId = center->addObserver(name, [&](auto&, auto&, auto&) { ++second; });
  center->post(name, "o", {});
  center->post(name, "o", {});
  ASSERT_TRUE(waitUntil([&] { return first == 2; }));
  EXPECT_EQ(second, 0);
}

TEST(DistributedNotifications, WithoutABusTheChannelIsAbsent) {
  auto center = makeDBusDistributedNotificationCenter("unix:path=/nonexistent/halvex/bus");
  EXPECT_FALSE(center->isAvailable());
  int calls = 0;
  const auto id = center->addObserver(std::nullopt, [&](auto&, auto&, auto&) { ++calls; });
  center->post("com.halvex.cfnotification", "com.halvex.subappRel", {{"message", "x"}});
  center->removeObserver(id);
  EXPECT_EQ(calls, 0);
}

// A bus daemon of the test's own at a fixed address, which the test stops and starts again.
class PrivateBus {
 public:
  explicit PrivateBus(const QString& socketPath) : address_("unix:path=" + socketPath) {}
  ~PrivateBus() { stop(); }
  bool start() {
    daemon_.start("dbus-daemon",
                  {"--session", "--nofork", "--print-address", "--address=" + address_});
    return daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000);
  }
  void stop() {
    if (daemon_.state() == QProcess::NotRunning) return;
    daemon_.terminate();
    daemon_.waitForFinished(5000);
  }
  std::string address() const { return address_.toStdString(); }

 private:
  QString address_;
  QProcess daemon_;
};

// A bus that goes away and comes back at its address: the centre connects again by itself, and
// its observers receive posts again.
TEST(DistributedNotifications, ConnectsAgainWhenTheBusIsBack) {
  if (QStandardPaths::findExecutable("dbus-daemon").isEmpty()) GTEST_SKIP() << "no dbus-daemon";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  PrivateBus bus(folder.filePath("bus"));
  ASSERT_TRUE(bus.start());
  auto center = makeDBusDistributedNotificationCenter(bus.address(), 50ms);
  ASSERT_TRUE(center->isAvailable());
  std::vector<std::string> texts;
  center->addObserver(
      std::string("com.halvex.cfnotification"),
      [&](auto&, auto&, const UserInfo& info) { texts.push_back(info.at("message")); });

  bus.stop();
  ASSERT_TRUE(waitUntil([&] { return !center->isAvailable(); }));
  ASSERT_TRUE(bus.start());
  ASSERT_TRUE(waitUntil([&] { return center->isAvailable(); }));
  auto sender = makeDBusDistributedNotificationCenter(bus.address());
  ASSERT_TRUE(sender->isAvailable());
  sender->post("com.halvex.cfnotification", "com.halvex.mainappRel", {{"message", "after"}});
  ASSERT_TRUE(waitUntil([&] { return !texts.empty(); }));
  EXPECT_EQ(texts, std::vector<std::string>{"after"});
}

}  // namespace
