// The main client's termination watch.

#include "link_fixture.h"

using namespace halvex;
using namespace halvex::test;
using ::testing::ElementsAre;

namespace {

class MainClientWatch : public LinkFixture {
 protected:
  void observe(const std::string& identifier) {
    request(R"({"ActionTarget": 1, "ActionType": 15, "ActionValue": ")" + identifier + R"("})");
  }
  void anyMessage() { request(R"({"ActionTarget": 9})"); }
};

TEST_F(MainClientWatch, StartsOneMessageLateAndPutsEverythingAwayOnTermination) {
  processes_->applications["client"] = {500};
  request(R"({"ActionTarget": 2, "ActionType": 10})");
  observe("client");
  EXPECT_EQ(processes_->watchCount(500), 0) << "the identifier applies from the next message";
  anyMessage();
  EXPECT_EQ(processes_->watchCount(500), 1);
  anyMessage();
  EXPECT_EQ(processes_->watchCount(500), 1) << "one watch at a time";

  clearCalls();
  processes_->terminate(500);
  EXPECT_THAT(targets_.calls, ElementsAre("bar.hide", "toolbar.hide", "cover.hide", "little.hide",
                                          "notice.close", "chat.close"));
  EXPECT_EQ(logCount("--0311-- terminated的值改变了,"), 1);

  processes_->applications["client"] = {501};  // restarted
  anyMessage();
  EXPECT_EQ(processes_->watchCount(501), 1);
}

TEST_F(MainClientWatch, NoneOrSeveralMatchesRetryAtTheNextMessage) {
  observe("client");
  anyMessage();
  processes_->applications["client"] = {500, 502};
  anyMessage();
  EXPECT_EQ(logCount("--0011-- more same app"), 1) << "only several matches are ambiguous";
  processes_->applications["client"] = {502};
  anyMessage();
  EXPECT_EQ(processes_->watchCount(502), 1);
}

TEST_F(MainClientWatch, IdentifierChangesEndTheWatch) {
  processes_->applications["client"] = {500};
  processes_->applications["other"] = {600};
  observe("client");
  anyMessage();
  observe("client");  // equal: the watch stays
  EXPECT_EQ(processes_->watchCount(500), 1);
  request(R"({"ActionTarget": 1, "ActionType": 15, "ActionValue": 7})");  // not a string: ignored
  EXPECT_EQ(processes_->watchCount(500), 1);
  observe("other");
  EXPECT_EQ(processes_->watchCount(500), 0);
  anyMessage();
  EXPECT_EQ(processes_->watchCount(600), 1);
  request(R"({"ActionTarget": 1, "ActionType": 15})");  // missing: cleared
  anyMessage();
  EXPECT_EQ(processes_->watchCount(600), 0);
}

TEST_F(MainClientWatch, AMainClientOfSeveralSameNamedProcessesIsTheOneOnItsPort) {
  // A main client built on a browser engine: three processes of one executable; the one that
  // listens on the main client's port is the main client.
  processes_->applications["client"] = {700, 701, 702};
  ports_->remotePeerPid = 701;
  request(R"({"ActionTarget": 2, "ActionType": 10})");
  observe("client");
  anyMessage();
  EXPECT_EQ(processes_->watchCount(701), 1);
  EXPECT_EQ(logCount("--0011-- more same app"), 0);

  clearCalls();
  processes_->terminate(701);
  EXPECT_THAT(targets_.calls, ElementsAre("bar.hide", "toolbar.hide", "cover.hide", "little.hide",
                                          "notice.close", "chat.close"));
}

TEST_F(MainClientWatch, AListenerOfAnotherExecutableIsNotTheMainClient) {
  // Something else holds the port name: the name lookup decides, and ambiguity stays ambiguous.
  processes_->applications["client"] = {700, 702};
  processes_->applications["intruder"] = {999};
  ports_->remotePeerPid = 999;
  observe("client");
  anyMessage();
  EXPECT_EQ(processes_->watchCount(999), 0);
  EXPECT_EQ(logCount("--0011-- more same app"), 1);
  processes_->applications["client"] = {702};
  anyMessage();
  EXPECT_EQ(processes_->watchCount(702), 1);
}

}  // namespace
