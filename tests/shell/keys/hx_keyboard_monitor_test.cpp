#include "shell/keys/hx_keyboard_monitor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMutex>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/log/system_log.h"
#include "support/fake_key_state.h"
#include "support/test_env.h"

using halvex::platform::kOriginalKeyCodeSpace;
using namespace std::chrono_literals;

namespace {

// A focusable widget that is no text entry, counting the keys that reach it.
class KeyRecorder final : public QWidget {
 public:
  KeyRecorder() { setFocusPolicy(Qt::StrongFocus); }
  std::vector<std::pair<QEvent::Type, int>> received;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    received.emplace_back(event->type(), event->key());
  }
  void keyReleaseEvent(QKeyEvent* event) override {
    received.emplace_back(event->type(), event->key());
  }
};

class KeyboardMonitorTest : public ::testing::Test {
 protected:
  KeyboardMonitorTest() {
    window.resize(300, 200);
    auto* layout = new QVBoxLayout(&window);
    recorder = new KeyRecorder;
    textField = new QLineEdit;
    layout->addWidget(recorder);
    layout->addWidget(textField);
    window.show();
    focus(recorder);
  }

  std::unique_ptr<HXKeyboardMonitor> makeMonitor(double holdSeconds = 0.25) {
    HXKeyboardMonitorEnvironment environment{keyboard.factory(), clock, [this] { return active; }};
    auto monitor = std::make_unique<HXKeyboardMonitor>(std::move(environment));
    monitor->setLongPressFireTime(holdSeconds);
    return monitor;
  }

  void start(HXKeyboardMonitor& monitor) {
    monitor.monitorKey(kOriginalKeyCodeSpace, [this](bool held) { reports.push_back(held); });
  }

  // Lets the polling loop take a few steps, so it has seen the keyboard as it is now.
  void letLoopSee() { ASSERT_TRUE(keyboard.waitForReads(3)); }
  void deliverQueued() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  bool reportsBecome(const std::vector<bool>& expected) {
    return halvex::test::waitUntil([&] { return reports == expected; }, 3s);
  }

  void focus(QWidget* widget) {
    widget->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(window.focusWidget(), widget);
  }

  void hold(std::chrono::milliseconds howLong) {
    keyboard.press(kOriginalKeyCodeSpace);
    letLoopSee();
    clock->advance(howLong);
    letLoopSee();
  }
  void release() {
    keyboard.release();
    letLoopSee();
  }

  halvex::test::FakeKeyboard keyboard;
  std::shared_ptr<halvex::test::ManualClock> clock = std::make_shared<halvex::test::ManualClock>();
  bool active = true;
  std::vector<bool> reports;
  QWidget window;
  KeyRecorder* recorder = nullptr;
  QLineEdit* textField = nullptr;
};

}  // namespace

TEST_F(KeyboardMonitorTest, HoldReportsOnceAndReleaseEndsIt) {
  auto monitor = makeMonitor();
  EXPECT_EQ(monitor->longPressFireTime(), 0.25);
  start(*monitor);
  hold(250ms);  // equal to the hold time is not enough
  deliverQueued();
  EXPECT_TRUE(reports.empty());
  clock->advance(1ms);
  ASSERT_TRUE(reportsBecome({true}));
  clock->advance(2s);  // held on: nothing more
  letLoopSee();
  deliverQueued();
  EXPECT_EQ(reports, std::vector<bool>{true});
  release();
  EXPECT_TRUE(reportsBecome({true, false}));
}

TEST_F(KeyboardMonitorTest, TapShorterThanTheHoldTimeReportsNothing) {
  auto monitor = makeMonitor();
  start(*monitor);
  hold(100ms);
  release();
  clock->advance(5s);
  letLoopSee();
  deliverQueued();
  EXPECT_TRUE(reports.empty());
}

TEST_F(KeyboardMonitorTest, EachReportCarriesTheStateItWasQueuedWith) {
  auto monitor = makeMonitor();
  start(*monitor);
  // Hold and release before the main thread gets round to the first report.
  hold(300ms);
  release();
  deliverQueued();
  EXPECT_EQ(reports, (std::vector<bool>{true, false}));
}

TEST_F(KeyboardMonitorTest, ReportsWhileInactiveAreDroppedButStatesAdvance) {
  auto monitor = makeMonitor();
  start(*monitor);
  active = false;
  hold(300ms);
  deliverQueued();
  EXPECT_TRUE(reports.empty());
  active = true;
  release();
  EXPECT_TRUE(reportsBecome({false}));
}

TEST_F(KeyboardMonitorTest, FocusedTextFieldHoldsReportsBack) {
  auto monitor = makeMonitor();
  start(*monitor);
  focus(textField);
  QTest::keyClick(textField, Qt::Key_Space);  // types into the field and raises the hold-back
  EXPECT_EQ(textField->text(), " ");
  hold(300ms);
  deliverQueued();
  EXPECT_TRUE(reports.empty());

  // The field loses the focus while the key is still held: the release is reported.
  focus(recorder);
  QTest::keyClick(recorder, Qt::Key_A);
  release();
  EXPECT_TRUE(reportsBecome({false}));
}

TEST_F(KeyboardMonitorTest, FilterSwallowsTheWatchedKeyOutsideTextEntry) {
  auto monitor = makeMonitor();
  start(*monitor);

  QTest::keyClick(recorder, Qt::Key_Space);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
  QApplication::sendEvent(recorder, &repeat);
  QTest::keyClick(recorder, Qt::Key_A);
  EXPECT_EQ(recorder->received,
            (std::vector<std::pair<QEvent::Type, int>>{{QEvent::KeyPress, Qt::Key_A},
                                                       {QEvent::KeyRelease, Qt::Key_A}}));

  focus(textField);
  QTest::keyClicks(textField, "a b");
  EXPECT_EQ(textField->text(), "a b");

  // An empty text field does not own the keyboard.
  textField->setFixedSize(0, 0);
  QTest::keyClick(textField, Qt::Key_Space);
  EXPECT_EQ(textField->text(), "a b");
}

TEST_F(KeyboardMonitorTest, StopMonitorEndsLoopsFilterAndPendingReports) {
  auto monitor = makeMonitor();
  start(*monitor);
  hold(300ms);  // a report is queued but not yet delivered
  EXPECT_EQ(keyboard.sourcesAlive(), 1);
  EXPECT_NE(keyboard.lastSourceThread(), std::this_thread::get_id());

  monitor->stopMonitor();
  // Joined before stopMonitor returned: the loop's key source is gone with its thread.
  EXPECT_EQ(keyboard.sourcesAlive(), 0);
  const int readsAtStop = keyboard.reads();
  deliverQueued();
  EXPECT_TRUE(reports.empty());

  // The filter is gone for good, and a new start neither polls nor filters.
  start(*monitor);
  monitor->registerKey(kOriginalKeyCodeSpace);
  QTest::keyClick(recorder, Qt::Key_Space);
  EXPECT_EQ(recorder->received.size(), 2u);
  keyboard.release();  // a running loop would report this
  std::this_thread::sleep_for(50ms);
  deliverQueued();
  EXPECT_EQ(keyboard.sourcesMade(), 1);
  EXPECT_EQ(keyboard.reads(), readsAtStop);
  EXPECT_TRUE(reports.empty());
}

TEST_F(KeyboardMonitorTest, DestroyingTheMonitorJoinsItsLoopAndLogsDealloc) {
  std::mutex linesMutex;
  std::vector<std::string> lines;
  halvex::platform::setSystemLogObserver([&](std::string_view line) {
    std::lock_guard lock(linesMutex);
    lines.emplace_back(line);
  });
  auto monitor = makeMonitor();
  start(*monitor);
  ASSERT_TRUE(keyboard.waitForReads(1));
  monitor.reset();
  halvex::platform::setSystemLogObserver(nullptr);

  EXPECT_EQ(keyboard.sourcesAlive(), 0);
  EXPECT_EQ(lines, std::vector<std::string>{"dealloc"});
  QTest::keyClick(recorder, Qt::Key_Space);  // no filter left behind
  EXPECT_EQ(recorder->received.size(), 2u);
}
