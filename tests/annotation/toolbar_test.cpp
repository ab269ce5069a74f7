#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QTemporaryDir>
#include <chrono>
#include <mutex>

#include "annotation/hx_toobar_button.h"
#include "annotation/hx_toolbar_window_controller.h"
#include "annotation/screen_capture_manager.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "platform/geometry/screens.h"
#include "platform/geometry/y_up_geometry.h"
#include "platform/log/system_log.h"
#include "platform/runloop/clock.h"
#include "platform/runloop/run_loop.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/util/tc_public_util.h"
#include "support/fake_screens.h"
#include "support/kit_events.h"

using namespace halvex::annotation;
using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;

namespace {

// Everything the toolbar says, in order: messages to the main client ("227 [t, c]", "50",
// "45 shareContent"), notifications ("note t c") and what reaches the cover ("useMouse b").
class ToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::main().setClock(&clock);
    observation.observe(std::string(HXWhiteboardToolbarSelectedChangedNotificaton),
                        [this](const halvex::Notification& note) {
                          events.push_back("note " + note.userInfo["toolIndex"].dump() + " " +
                                           note.userInfo["colorIndex"].dump());
                        });
    ToolbarServices services;
    services.sender = [this](const JsonValue& m) { events.push_back(describe(m)); };
    services.coverManager = [this] { return &cover; };
    services.now = [this] { return now; };
    services.downloadFolder = [this] { return folder; };
    services.capture = [this](const QRect& rect, std::function<void(QImage)> done) {
      captured = rect;
      QImage picture(rect.size(), QImage::Format_ARGB32);
      picture.fill(Qt::green);
      done(failCapture ? QImage() : picture);
    };
    toolbar = std::make_unique<HXToolbarWindowController>(services);
    toolbar->window();  // loads: pen, colour 4
  }
  void TearDown() override {
    toolbar.reset();
    RunLoop::main().setClock(nullptr);
  }

  void hideTip() {
    halvex::test::drainEvents();
    clock.advance(std::chrono::seconds(4));
  }

  static std::string describe(const JsonValue& m) {
    const auto type = m.value(kActionType, 0);
    if (type == HXActionTypeValue)
      return std::to_string(m.value(kActionKey, 0)) + " " + m[kActionValue].dump();
    if (m.contains(kActionValue))
      return std::to_string(type) + " " + m[kActionValue].get<std::string>();
    return std::to_string(type);
  }

  // The cover manager records the pass-through it is told about.
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(events);
    return out;
  }

  VirtualClock clock;
  std::vector<std::string> events;
  halvex::NotificationObservation observation;
  ScreenCaptureManager cover{[](const JsonValue&) {}};
  std::unique_ptr<HXToolbarWindowController> toolbar;
  std::int64_t now = 1797465845;  // 2026-12-17 (UTC)
  QString folder;
  QRect captured;
  bool failCapture = false;
};

}  // namespace

TEST_F(ToolbarTest, ToolAndColourClicks) {
  using Step = std::function<void(HXToolbarWindowController&)>;
  struct Row {
    const char* what;
    Step step;
    std::vector<std::string> expected;
    std::uint64_t toolAfter;
    bool passThroughAfter;
  } rows[] = {
      {"pen again does nothing", [](auto& t) { t.penClick(); }, {}, 1, false},
      {"highlighter", [](auto& t) { t.highliterClick(); }, {"note 2 4", "227 [2,4]"}, 2, false},
      {"clear returns to the highlighter",
       [](auto& t) { t.clearClick(); },
       {"note 4 4", "227 [4,4]"},
       2,
       false},
      {"colour 1 with the highlighter",
       [](auto& t) { t.colorChipClick(1); },
       {"note 2 1", "227 [2,1]"},
       2,
       false},
      {"eraser", [](auto& t) { t.eraserClick(); }, {"note 3 1", "227 [3,1]"}, 3, false},
      {"colour with the eraser is silent", [](auto& t) { t.colorChipClick(2); }, {}, 3, false},
      {"mouse", [](auto& t) { t.mouseClick(); }, {"227 [0,2]"}, 0, true},
      {"colour with the mouse posts tool 0",
       [](auto& t) { t.colorChipClick(3); },
       {"note 0 3", "227 [0,3]"},
       0,
       true},
      {"mouse again does nothing", [](auto& t) { t.mouseClick(); }, {}, 0, true},
      {"show selects the pen", [](auto& t) { t.show(); }, {"note 1 3", "227 [1,3]"}, 1, false},
      {"reset with the eraser: silent colour, then the pen with red",
       [](auto& t) {
         t.eraserClick();
         t.recieveMessage({{kActionTarget, 3}, {kActionType, 23}});
       },
       {"note 3 3", "227 [3,3]", "note 1 4", "227 [1,4]"},
       1,
       false},
      {"close lets the mouse through and tells the bar",
       [](auto& t) { t.closeAction(); },
       {"45 shareContent"},
       1,
       true},
  };
  for (const Row& row : rows) {
    row.step(*toolbar);
    EXPECT_EQ(take(), row.expected) << row.what;
    EXPECT_EQ(toolbar->toolIndex(), row.toolAfter) << row.what;
    EXPECT_EQ(cover.coverWC().platformWindow()->ignoresMouseEvents(), row.passThroughAfter)
        << row.what;
  }
  // Exactly one tool button is selected.
  EXPECT_TRUE(toolbar->penButton()->selected());
  EXPECT_FALSE(toolbar->eraserButton()->selected());
  EXPECT_FALSE(toolbar->mouseButton()->selected());
}

TEST_F(ToolbarTest, WhiteboardTargetLeavesThePassThroughAlone) {
  toolbar->recieveMessage(
      {{kActionTarget, 3}, {kActionType, 13}, {kActionKey, 228}, {kActionValue, "1"}});
  EXPECT_EQ(toolbar->currentAnnotationTarget(), 1);
  cover.recieveMessage({{"useMouse", true}});
  toolbar->highliterClick();
  EXPECT_TRUE(cover.coverWC().platformWindow()->ignoresMouseEvents());
  cover.recieveMessage({{"useMouse", false}});
  toolbar->mouseClick();  // the mouse tool still lets the mouse through
  EXPECT_TRUE(cover.coverWC().platformWindow()->ignoresMouseEvents());
  // Other keys and targets are ignored.
  toolbar->recieveMessage(
      {{kActionTarget, 3}, {kActionType, 13}, {kActionKey, 227}, {kActionValue, 0}});
  toolbar->recieveMessage({{kActionTarget, 2}, {kActionType, 23}});
  EXPECT_EQ(toolbar->currentAnnotationTarget(), 1);
  EXPECT_EQ(toolbar->toolIndex(), 0u);
}

TEST_F(ToolbarTest, PaletteFollowsThePointerWithItsDelay) {
  using halvex::test::pointerEnter;
  using halvex::test::pointerLeave;
  toolbar->window()->show();
  EXPECT_FALSE(toolbar->isColorViewShown());
  toolbar->colorButton()->mouseEnterOrExitAction(true);
  EXPECT_TRUE(toolbar->isColorViewShown());
  toolbar->colorButton()->mouseEnterOrExitAction(false);
  clock.advance(std::chrono::milliseconds(400));
  EXPECT_TRUE(toolbar->isColorViewShown());
  clock.advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(toolbar->isColorViewShown());
  toolbar->colorButton()->mouseEnterOrExitAction(true);
  toolbar->colorChipClick(2);
  EXPECT_FALSE(toolbar->isColorViewShown()) << "a chip click hides it at once";
}

TEST_F(ToolbarTest, SaveWritesThePngAndShowsTheTipForThreeSeconds) {
  QTemporaryDir downloads;
  folder = downloads.path();
  cover.coverWC().window()->setGeometry(0, 0, 320, 200);
  toolbar->saveAction();
  toolbar->saveAction();  // the same second
  EXPECT_EQ(captured.size(), QSize(320, 200));
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  ASSERT_EQ(files.size(), 2) << files.join(",").toStdString();
  for (const QString& name : files) {
    EXPECT_TRUE(name.startsWith("HX")) << name.toStdString();
    EXPECT_TRUE(name.endsWith("@1x.png")) << name.toStdString();
    QImage png(QDir(folder).filePath(name));
    EXPECT_EQ(png.size(), QSize(320, 200));
  }
  EXPECT_TRUE(files[0].contains("-2@") || files[1].contains("-2@"));
  EXPECT_TRUE(toolbar->isTipShown());
  halvex::test::drainEvents();  // the hide is queued on the main queue first
  clock.advance(std::chrono::milliseconds(2900));
  EXPECT_TRUE(toolbar->isTipShown());
  clock.advance(std::chrono::milliseconds(200));
  EXPECT_FALSE(toolbar->isTipShown());
}

TEST_F(ToolbarTest, FailedSavesSayWhyInTheTipsPlace) {
  QTemporaryDir downloads;
  cover.coverWC().window()->setGeometry(0, 0, 64, 64);
  struct Row {
    const char* what;
    QString folder;
    bool failCapture;
    std::int32_t target;
    bool failureShown;
  } rows[] = {
      {"no folder known", QString(), false, 0, true},
      {"folder cannot be made", downloads.filePath("plain/below"), false, 0, true},
      {"capture failed", downloads.path(), true, 0, true},
      {"unknown target", downloads.path(), false, 7, false},
  };
  QFile plain(downloads.filePath("plain"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();
  QDir(downloads.path()).mkdir("readonly");
  QFile::setPermissions(downloads.filePath("readonly"), QFile::ReadOwner | QFile::ExeOwner);
  const bool canWriteAnyway =
      QFile(downloads.filePath("readonly/probe")).open(QIODevice::WriteOnly);
  std::mutex mutex;
  std::vector<std::string> lines;
  halvex::platform::setSystemLogObserver([&](std::string_view line) {
    std::lock_guard lock(mutex);
    lines.emplace_back(line);
  });
  const auto warned = [&] {
    std::lock_guard lock(mutex);
    const bool found = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
      return line.find("[W] annotation save") != std::string::npos ||
             line.find("[E] annotation save") != std::string::npos;
    });
    lines.clear();
    return found;
  };
  for (const Row& row : rows) {
    folder = row.folder;
    failCapture = row.failCapture;
    toolbar->recieveMessage(
        {{kActionTarget, 3}, {kActionType, 13}, {kActionKey, 228}, {kActionValue, row.target}});
    toolbar->saveAction();
    EXPECT_EQ(toolbar->isTipShown(), row.failureShown) << row.what;
    if (row.failureShown) {
      EXPECT_EQ(toolbar->tipText(),
                TCPublicUtil::localizedString("STR_MEETING_ANNOTATION_SAVE_FAILED"))
          << row.what;
    }
    EXPECT_TRUE(warned()) << row.what;
    hideTip();
  }
  halvex::platform::setSystemLogObserver(nullptr);
  if (!canWriteAnyway) {  // root ignores the mode bits
    folder = downloads.filePath("readonly");
    failCapture = false;
    toolbar->recieveMessage(
        {{kActionTarget, 3}, {kActionType, 13}, {kActionKey, 228}, {kActionValue, 0}});
    toolbar->saveAction();
    EXPECT_EQ(toolbar->tipText(),
              TCPublicUtil::localizedString("STR_MEETING_ANNOTATION_SAVE_FAILED"))
        << "read-only folder";
    hideTip();
  }
  // The whiteboard: the main client saves, the tip shows.
  take();
  toolbar->recieveMessage(
      {{kActionTarget, 3}, {kActionType, 13}, {kActionKey, 228}, {kActionValue, 1}});
  toolbar->saveAction();
  EXPECT_EQ(take(), std::vector<std::string>{"50"});
  EXPECT_TRUE(toolbar->isTipShown());
  EXPECT_EQ(toolbar->tipText(),
            TCPublicUtil::localizedString("STR_MEETING_ANNOTATION_DOWNLOAD_TIP"));
}

TEST_F(ToolbarTest, GripDragsThePaletteMarksTheColourAndCaptionsFit) {
  using halvex::test::dragTo;
  using halvex::test::pressAt;
  using halvex::test::releaseAt;
  QWidget* window = toolbar->window();
  window->move(300, 200);
  // The grip at the panel's left end is background: pressing there drags the toolbar.
  const QPoint before = window->pos();
  pressAt(toolbar->backView(), QPoint(10, 30));
  dragTo(window, QPoint(50, 55));
  releaseAt(window, QPoint(50, 55));
  EXPECT_EQ(window->pos(), before + QPoint(40, 25));
  EXPECT_LT(toolbar->closeButton()->geometry().left(), 40);
  EXPECT_GE(toolbar->closeButton()->geometry().left(), 16) << "room for the grip";

  // The chosen colour is marked, the black chip included.
  EXPECT_TRUE(toolbar->isColorMarked(4));
  toolbar->colorChipClick(2);
  for (int color = 1; color <= 4; ++color)
    EXPECT_EQ(toolbar->isColorMarked(color), color == 2) << color;

  // Every caption fits its button.
  for (HXToobarButton* button :
       {toolbar->mouseButton(), toolbar->penButton(), toolbar->highlighterButton(),
        toolbar->eraserButton(), toolbar->clearButton(), toolbar->colorButton(),
        toolbar->saveButton()}) {
    const qreal width = QFontMetricsF(button->captionFont()).horizontalAdvance(button->titleStr());
    EXPECT_LE(width, button->captionFrame().width()) << button->titleStr().toStdString();
  }
}

// Made while the user was on another screen (the link hides the toolbar whenever the content bar
// comes up), the toolbar goes to the shared screen when annotation shows it there, and stays
// where the user then moves it on that screen.
TEST_F(ToolbarTest, ShowGoesToTheSharedScreenAndKeepsTheUsersPlaceThere) {
  using halvex::platform::ScreenList;
  using halvex::test::screenLayout;
  auto screens = std::make_shared<halvex::test::FakeScreens>();
  screens->layouts = {screenLayout(1, QRect(0, 0, 1440, 900), true),
                      screenLayout(2, QRect(1440, 0, 1280, 800), false)};
  screens->active = 1;
  ScreenList::instance().setSource(screens);
  ToolbarServices services;
  services.sender = [](const JsonValue&) {};
  services.coverManager = [this] { return &cover; };
  HXToolbarWindowController bar(services);
  bar.hide();
  QWidget* window = bar.window();
  const auto topCentre = [&](int left, int width) {
    return QPoint(int(left + width / 2.0 - window->width() / 2.0), 80);
  };
  EXPECT_EQ(window->pos(), topCentre(0, 1440));

  cover.updateWindowsBounds(halvex::platform::fromQtRect(QRectF(1440, 0, 1280, 800)));
  cover.show(std::string("me"));
  bar.show();
  EXPECT_EQ(window->pos(), topCentre(1440, 1280));
  window->move(1500, 600);
  bar.hide();
  bar.show();
  EXPECT_EQ(window->pos(), QPoint(1500, 600));

  cover.hide();
  ScreenList::instance().setSource(nullptr);
}
