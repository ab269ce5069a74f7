#include "platform/runloop/run_loop.h"

#include <qpa/qwindowsysteminterface.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <thread>

#include "platform/runloop/serial_queue.h"
#include "support/test_env.h"

using namespace halvex::platform;
using namespace std::chrono_literals;

namespace {

class RunLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { RunLoop::main().setClock(&clock); }
  void TearDown() override { RunLoop::main().setClock(nullptr); }
  VirtualClock clock;
};

// A pair of connected sockets: writing to `peer` makes `fd` readable.
struct SocketPair {
  SocketPair() { ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds); }
  ~SocketPair() {
    ::close(fds[0]);
    ::close(fds[1]);
  }
  void poke() const { (void)!::write(fds[1], "x", 1); }
  void drain() const {
    char c;
    (void)!::read(fds[0], &c, 1);
  }
  int fds[2]{-1, -1};
};

}  // namespace

TEST_F(RunLoopTest, RepeatingTimerFollowsVirtualTime) {
  int ticks = 0;
  TimerSource status(kCommonModes, 20s, true, [&] { ++ticks; });
  status.start(0s);
  QCoreApplication::processEvents();
  EXPECT_EQ(ticks, 1);  // first tick at once
  clock.advance(19s);
  EXPECT_EQ(ticks, 1);
  clock.advance(1s);
  EXPECT_EQ(ticks, 2);
  clock.advance(60s);
  EXPECT_EQ(ticks, 5);
  status.cancel();
  clock.advance(60s);
  EXPECT_EQ(ticks, 5);
}

TEST_F(RunLoopTest, DefaultModeTimerIsHeldDuringModalRunAndFiresOnceAfter) {
  int fired = 0;
  TimerSource hide(kDefaultMode, 4s, true, [&] { ++fired; });
  hide.start();
  int commonFired = 0;
  TimerSource common(kCommonModes, 4s, false, [&] { ++commonFired; });
  common.start();

  ModalRun modal;
  RunLoop::post([&] {
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoopMode::Modal);
    clock.advance(20s);  // five periods pass while the modal loop runs
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(commonFired, 1);
    modal.stop(7);
  });
  EXPECT_EQ(modal.exec(), 7);
  EXPECT_EQ(RunLoop::main().currentMode(), RunLoopMode::Default);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return fired > 0; }, 1s));
  QCoreApplication::processEvents();
  EXPECT_EQ(fired, 1);  // once, not once per missed period
  clock.advance(3s);
  EXPECT_EQ(fired, 1);
  clock.advance(1s);
  EXPECT_EQ(fired, 2);
}

TEST_F(RunLoopTest, DeferredCallWaitsForDefaultMode) {
  std::vector<std::string> order;
  ModalRun modal;
  RunLoop::post([&] {
    RunLoop::main().deferInDefaultMode([&] { order.push_back("deferred"); });
    RunLoop::post([&] {
      order.push_back("main-queue");
      modal.stop();
    });
  });
  modal.exec();
  order.push_back("modal-ended");
  EXPECT_TRUE(halvex::test::waitUntil([&] { return order.size() == 3; }, 1s));
  EXPECT_EQ(order, (std::vector<std::string>{"main-queue", "modal-ended", "deferred"}));
}

TEST_F(RunLoopTest, CommonModeSocketRunsInsideModalRunDefaultModeSocketWaits) {
  SocketPair pair;
  int reads = 0;
  SocketSource source(pair.fds[0], kCommonModes, [&] {
    pair.drain();
    ++reads;
  });
  SocketPair defaultPair;
  int defaultReads = 0;
  SocketSource defaultOnly(defaultPair.fds[0], kDefaultMode, [&] {
    defaultPair.drain();
    ++defaultReads;
  });

  ModalRun modal;
  RunLoop::post([&] {
    pair.poke();
    defaultPair.poke();
  });
  RunLoop::post([&] {
    if (halvex::test::waitUntil([&] { return reads == 1; }, 2s)) modal.stop();
  });
  modal.exec();
  EXPECT_EQ(reads, 1);
  EXPECT_EQ(defaultReads, 0);  // held during the modal run, delivered afterwards
  EXPECT_TRUE(halvex::test::waitUntil([&] { return defaultReads == 1; }, 2s));
}

TEST_F(RunLoopTest, NestedWaitRunsSocketsAndTasksAndTimesOutOnTheClock) {
  SocketPair pair;
  int reads = 0;
  NestedWait wait;
  SocketSource source(pair.fds[0], kCommonModes, [&] {
    pair.drain();
    if (++reads == 2) wait.finish();
  });
  RunLoop::post([&] {
    EXPECT_EQ(RunLoop::main().currentMode(), RunLoopMode::Default);
    pair.poke();
    RunLoop::post([&] { pair.poke(); });
  });
  EXPECT_EQ(wait.run(100s), NestedWait::Result::Finished);
  EXPECT_EQ(reads, 2);

  NestedWait timesOut;
  RunLoop::post([&] { clock.advance(100s); });
  EXPECT_EQ(timesOut.run(100s), NestedWait::Result::TimedOut);
}

TEST_F(RunLoopTest, SocketSourceIsNotReentered) {
  SocketPair pair;
  int depth = 0;
  int maxDepth = 0;
  int calls = 0;
  NestedWait outer;
  SocketSource source(pair.fds[0], kCommonModes, [&] {
    pair.drain();
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    if (calls == 1) {
      // A nested loop inside the callback: Qt would deliver the notifier again here.
      pair.poke();
      NestedWait inner;
      RunLoop::postAfter(0s, [&] { inner.finish(); });
      QCoreApplication::processEvents();
      inner.run(1s);
    } else {
      outer.finish();
    }
    --depth;
  });
  pair.poke();
  outer.run(5s);
  EXPECT_EQ(maxDepth, 1);
  EXPECT_EQ(calls, 2);
}

// A reply that ends the outer wait can be read inside a deeper wait that a posted task started
// (a fallback post that sends). Once the deeper wait returns, the outer one must end at once, not
// sleep in its dispatcher turn until some later event (here a 3 s watchdog timer).
TEST_F(RunLoopTest, WaitFinishedInsideADeeperWaitEndsAsThatOneReturns) {
  SocketPair outerReply;
  SocketPair innerReply;
  NestedWait outer;
  NestedWait inner;
  SocketSource outerSource(outerReply.fds[0], kCommonModes, [&] {
    outerReply.drain();
    outer.finishFromSourceCallback();
    innerReply.poke();
  });
  SocketSource innerSource(innerReply.fds[0], kCommonModes, [&] {
    innerReply.drain();
    inner.finishFromSourceCallback();
  });
  NestedWait::Result innerResult = NestedWait::Result::TimedOut;
  RunLoop::post([&] {
    outerReply.poke();
    innerResult = inner.run(100s);
  });
  QTimer::singleShot(3000, [] {});
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(outer.run(100s), NestedWait::Result::Finished);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
  EXPECT_EQ(innerResult, NestedWait::Result::Finished);
}

TEST_F(RunLoopTest, UserInputIsHeldDuringNestedWait) {
  QWidget target;
  target.resize(50, 50);
  target.show();
  ASSERT_TRUE(halvex::test::waitUntil([&] { return target.windowHandle() != nullptr; }));

  struct KeyCounter : QObject {
    int keys = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::KeyPress) ++keys;
      return false;
    }
  } counter;
  target.installEventFilter(&counter);

  NestedWait wait;
  int keysDuringWait = -1;
  RunLoop::post([&] {
    QWindowSystemInterface::handleKeyEvent<QWindowSystemInterface::AsynchronousDelivery>(
        target.windowHandle(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    RunLoop::postAfter(0s, [&] {
      QCoreApplication::processEvents();
      keysDuringWait = counter.keys;
      wait.finish();
    });
  });
  wait.run(10s);
  EXPECT_EQ(keysDuringWait, 0);
  EXPECT_TRUE(halvex::test::waitUntil([&] { return counter.keys == 1; }, 2s));
}

TEST(SerialQueueTest, RunsInOrderOffTheCallingThreadAndDrainsOnDestruction) {
  std::vector<int> seen;
  std::atomic<bool> offThread{true};
  const auto caller = std::this_thread::get_id();
  {
    SerialQueue queue("test-queue");
    for (int i = 0; i < 100; ++i) {
      queue.async([&, i] {
        if (std::this_thread::get_id() == caller) offThread = false;
        seen.push_back(i);
      });
    }
  }
  ASSERT_EQ(seen.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
  EXPECT_TRUE(offThread);
}

TEST(MainQueueTest, PostFromAnotherThreadRunsOnMainThread) {
  std::atomic<bool> ran{false};
  QThread* mainThread = QThread::currentThread();
  QThread* ranOn = nullptr;
  std::thread worker([&] {
    RunLoop::post([&] {
      ranOn = QThread::currentThread();
      ran = true;
    });
  });
  worker.join();
  EXPECT_TRUE(halvex::test::waitUntil([&] { return ran.load(); }));
  EXPECT_EQ(ranOn, mainThread);
}
