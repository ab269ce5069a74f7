#include "common/notification_center/notification_center.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using halvex::Notification;
using halvex::NotificationCenter;
using halvex::NotificationObservation;

TEST(NotificationCenterTest, DeliversByNameAndObjectInOrderWithUserInfo) {
  NotificationCenter center;
  std::vector<std::string> calls;
  int sender = 0;
  int otherSender = 0;
  center.addObserver(&calls, "Changed", [&](const Notification& n) {
    calls.push_back("any:" +
                    (n.userInfo.is_object() ? n.userInfo["state"].get<std::string>() : "-"));
  });
  center.addObserver(
      &calls, "Changed", [&](const Notification&) { calls.push_back("fromSender"); }, &sender);
  center.addObserver(&calls, "Other", [&](const Notification&) { calls.push_back("other"); });

  center.post("Changed", &sender, {{"state", "on"}});
  center.post("Changed", &otherSender);
  center.post("Unknown");

  EXPECT_EQ(calls, (std::vector<std::string>{"any:on", "fromSender", "any:-"}));
}

TEST(NotificationCenterTest, RemovesByOwnerAllOrOneName) {
  NotificationCenter center;
  int a = 0, b = 0;
  int countA = 0, countB = 0;
  center.addObserver(&a, "X", [&](const Notification&) { ++countA; });
  center.addObserver(&a, "Y", [&](const Notification&) { ++countA; });
  center.addObserver(&b, "X", [&](const Notification&) { ++countB; });

  center.removeObserver(&a, "X");
  center.post("X");
  center.post("Y");
  EXPECT_EQ(countA, 1);
  EXPECT_EQ(countB, 1);

  center.removeObserver(&a);
  center.post("Y");
  EXPECT_EQ(countA, 1);
  EXPECT_EQ(center.observerCount("X"), 1u);
}

// Handlers that change the observer list while a post runs: the removed one must not be called
// (its captured state may be gone), the running one must survive its own removal, and one added
// during the post waits for the next post.
TEST(NotificationCenterTest, ObserversMayChangeTheListDuringAPost) {
  NotificationCenter center;
  std::vector<std::string> calls;
  int first = 0, second = 0, late = 0;
  auto secondState = std::make_shared<std::string>("second");

  center.addObserver(&first, "N", [&](const Notification&) {
    calls.push_back("first");
    center.removeObserver(&first);   // itself, while running
    center.removeObserver(&second);  // a later one in the same post
    center.addObserver(&late, "N", [&](const Notification&) { calls.push_back("late"); });
  });
  center.addObserver(&second, "N",
                     [&calls, secondState](const Notification&) { calls.push_back(*secondState); });

  center.post("N");
  EXPECT_EQ(calls, (std::vector<std::string>{"first"}));
  center.post("N");
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(NotificationCenterTest, NestedPostsAndScopedObservation) {
  NotificationCenter center;
  std::vector<std::string> calls;
  {
    NotificationObservation observation(center);
    observation.observe("Outer", [&](const Notification&) {
      calls.push_back("outer");
      center.post("Inner");
    });
    observation.observe("Inner", [&](const Notification&) { calls.push_back("inner"); });
    center.post("Outer");
  }
  center.post("Outer");
  EXPECT_EQ(calls, (std::vector<std::string>{"outer", "inner"}));
  EXPECT_EQ(center.observerCount("Outer"), 0u);
}
