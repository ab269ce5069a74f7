// The picker's controller over fake sources: grid, selection, messages, the cover calls.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "kit/buttons/hx_hover_button.h"
#include "platform/log/system_log.h"
#include "platform/runloop/clock.h"
#include "platform/runloop/run_loop.h"
#include "share_select/fake_share_sources.h"
#include "share_select/hx_share_select_cell_view.h"
#include "share_select/hx_share_select_window.h"
#include "share_select/hx_share_select_window_controller.h"
#include "share_select/share_select_grid.h"
#include "share_select/share_select_grid_view.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace {

using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;
using halvex::test::display;
using halvex::test::FakeShareSources;
using halvex::test::window;

class RecordingCover final : public ScreenCaptureTarget {
 public:
  std::vector<std::string> calls;
  void show(const std::optional<std::string>&) override { calls.push_back("show"); }
  void hide() override { calls.push_back("hide"); }
  void recieveMessage(const JsonValue&) override { calls.push_back("message"); }
  void updateWindowsBounds(const QRectF& frame) override {
    calls.push_back("bounds " + halvex::message::rectToText(frame));
  }
  std::int64_t getCoverWindowNumber() override { return 0; }
  void setIsPartialSharing(bool partial) override {
    calls.push_back(partial ? "partial YES" : "partial NO");
  }
};

JsonValue message(int key, JsonValue value) {
  return {{"ActionTarget", 4}, {"ActionType", 13}, {"ActionKey", key}, {"ActionValue", value}};
}

class ShareSelectControllerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RunLoop::main().setClock(&clock);
    sources = std::make_shared<FakeShareSources>();
    sources->displayList = {display(2, {0, 0, 1440, 900}, true), display(4, {1440, 0, 1280, 1024})};
    sources->windowList = {window(0x400001, {100, 100, 400, 300}, "Notes", "notes", 100),
                           window(0x500001, {1500, 100, 400, 300}, "", "term", 200)};
    controller = std::make_unique<HXShareSelectWindowController>(services());
  }
  void TearDown() override {
    controller.reset();
    RunLoop::main().setClock(nullptr);
  }

  ShareSelectServices services() {
    ShareSelectServices s;
    s.sources = sources;
    s.screenCapture = [this]() -> ScreenCaptureTarget* { return coverPresent ? &cover : nullptr; };
    s.sendMessageToMainApp = [this](const JsonValue& m) { sentToMainApp.push_back(m); };
    s.sendJsonWithId33 = [this](const JsonValue& m) { sentWith33.push_back(m); };
    s.canRecordScreen = [this] { return permission; };
    return s;
  }

  void settle() {
    controller->waitForBackgroundWork();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
  }

  void showWithSources(bool contentOff = false, bool whiteboardOff = false) {
    controller->showShareSelect();
    controller->recieveMessage(message(218, {contentOff, whiteboardOff}));
    settle();
  }

  std::vector<bool> selectedCells() const {
    std::vector<bool> marks;
    for (auto* cell : controller->gridView()->cells()) marks.push_back(cell->isSelected());
    return marks;
  }

  CellModelPtr cellModel(std::uint64_t type, std::int64_t id = 0) const {
    for (const auto& m : controller->gridView()->models()) {
      if (m->shareType == type && (id == 0 || m->uniqueId == id)) return m;
    }
    return nullptr;
  }

  VirtualClock clock;
  std::shared_ptr<FakeShareSources> sources;
  RecordingCover cover;
  bool coverPresent = true;
  bool permission = true;
  std::vector<JsonValue> sentToMainApp;
  std::vector<JsonValue> sentWith33;
  std::unique_ptr<HXShareSelectWindowController> controller;
};

TEST(ShareSelectGrid, CellsCaptionsAndDocumentSize) {
  using namespace share_select_grid;
  EXPECT_EQ(cellFrame(0), QRect(20, 20, 200, 134));
  EXPECT_EQ(cellFrame(5), QRect(225, 196, 200, 134));
  EXPECT_EQ(captionFrame(5), QRect(231, 336, 188, 16));
  const QSize viewport(870, 480);
  EXPECT_EQ(documentSize(0, viewport).height(), 0);
  EXPECT_EQ(documentSize(9, viewport), QSize(870, 528));  // three rows
  EXPECT_EQ(documentSize(12, viewport), QSize(870, 528));
  EXPECT_EQ(documentSize(13, viewport), QSize(855, 744));  // room for the scroller
}

TEST(ShareSelection, Rules) {
  auto model = [](std::int64_t id, std::int64_t displayId) {
    auto m = std::make_shared<HXShareSelectCellModel>();
    m->uniqueId = id;
    m->displayId = displayId;
    return m;
  };
  const std::vector<CellModelPtr> grid = {model(2, 2), model(3, 2), model(-188, 0), model(77, 2),
                                          model(77, 4)};
  struct Row {
    const char* name;
    std::int64_t preset;
    std::vector<bool> marks;
    bool sharable;
  };
  const std::vector<Row> rows = {
      {"zero selects the first", 0, {true, false, false, false, false}, true},
      {"preselected whiteboard", -188, {false, false, true, false, false}, true},
      {"every cell with the id", 77, {false, false, false, true, true}, true},
      {"unknown id selects nothing", 999, {false, false, false, false, false}, false},
  };
  for (const Row& row : rows) {
    ShareSelection selection;
    selection.setSelectedIndex(row.preset);
    EXPECT_EQ(selection.gridBuilt(grid), row.marks) << row.name;
    EXPECT_EQ(selection.hasSharableSelection(grid), row.sharable) << row.name;
  }

  ShareSelection selection;
  selection.gridBuilt(grid);
  EXPECT_FALSE(selection.singleClick(grid[0], grid)) << "same source: nothing";
  EXPECT_EQ(*selection.singleClick(grid[4], grid),
            (std::vector<bool>{false, false, false, false, true}));
  EXPECT_EQ(selection.selectedIndex(), 77);
  // A rebuild without the source clears the model but keeps the id, so it comes back selected.
  const std::vector<CellModelPtr> without = {model(2, 2)};
  selection.gridBuilt(without);
  EXPECT_FALSE(selection.selectedModel());
  EXPECT_FALSE(selection.hasSharableSelection(without));
  const std::vector<CellModelPtr> again = {model(2, 2), model(77, 4)};
  EXPECT_EQ(selection.gridBuilt(again), (std::vector<bool>{false, true}));
}

TEST_F(ShareSelectControllerTest, ShowThenSourcesListsEverythingAndSelectsTheFirst) {
  showWithSources();
  const auto& models = controller->gridView()->models();
  ASSERT_EQ(models.size(), 6u);
  EXPECT_EQ(models[0]->shareType, HXShareTypeDisplay);
  EXPECT_EQ(models[1]->shareType, HXShareTypePartialDisplay);
  EXPECT_EQ(models[1]->uniqueId, 3);
  EXPECT_EQ(models[2]->uniqueId, 4);
  EXPECT_EQ(models[3]->shareType, HXShareTypeWhiteboard);
  EXPECT_EQ(models[4]->uniqueId, 0x400001);
  EXPECT_EQ(selectedCells(), (std::vector<bool>{true, false, false, false, false, false}));
  EXPECT_TRUE(controller->window()->shareBtn()->myEnabled());
  EXPECT_EQ(controller->window()->disableTipView(), nullptr);
  // Pictures came in on the workers: displays and windows have one, their captions an icon.
  auto* cells = &controller->gridView()->cells();
  EXPECT_FALSE((*cells)[0]->cellImage().isNull());
  EXPECT_FALSE((*cells)[4]->cellImage().isNull());
  EXPECT_EQ((*cells)[4]->cellImage().pixel(1, 1), QColor(Qt::darkGreen).rgb());
  // Redirection is held while shown, and only then.
  EXPECT_EQ(sources->holds, 1);
  controller->hideShareSelect();
  EXPECT_EQ(sources->holds, 0);
}

TEST_F(ShareSelectControllerTest, BothSourcesOffShowsTheTipAndDisablesShare) {
  showWithSources(true, true);
  EXPECT_TRUE(controller->gridView()->models().empty());
  EXPECT_NE(controller->window()->disableTipView(), nullptr);
  EXPECT_FALSE(controller->window()->shareBtn()->myEnabled());
  controller->_shareBtnClick();
  EXPECT_TRUE(sentWith33.empty());
}

TEST_F(ShareSelectControllerTest, SourcesWhileNotShownRebuildOnlyTheLists) {
  showWithSources(false, true);  // whiteboard off
  const std::size_t cells = controller->gridView()->cells().size();
  const int enumerations = sources->enumerations;
  controller->recieveMessage(message(218, {true, false}));
  settle();
  EXPECT_EQ(controller->gridView()->cells().size(), cells);  // the grid stays
  EXPECT_EQ(sources->enumerations, enumerations + 1);        // the lists were built again
  // With the flags in force: content on, no whiteboard.
  EXPECT_EQ(controller->cellModels().size(), cells);
}

TEST_F(ShareSelectControllerTest, PreselectedSourceAndUnknownId) {
  controller->recieveMessage(message(220, 0x500001));
  showWithSources();
  EXPECT_EQ(selectedCells(), (std::vector<bool>{false, false, false, false, false, true}));

  controller->recieveMessage(message(220, 12345));
  controller->showShareSelect();
  controller->recieveMessage(message(218, {false, false}));
  settle();
  EXPECT_EQ(selectedCells(), std::vector<bool>(6, false));
  EXPECT_FALSE(controller->window()->shareBtn()->myEnabled());
  controller->_shareBtnClick();
  EXPECT_TRUE(sentWith33.empty());
}

TEST_F(ShareSelectControllerTest, ShareMessagesForTheFourKinds) {
  struct Row {
    std::uint64_t type;
    std::string which;
    std::vector<std::string> coverCalls;
  };
  const std::vector<Row> rows = {
      {HXShareTypeDisplay, "Desktop", {"partial NO", "bounds {{0, 0}, {1440, 900}}"}},
      {HXShareTypePartialDisplay, "Desktop", {"partial YES", "bounds {{0, 0}, {1440, 900}}"}},
      {HXShareTypeWhiteboard, "Whiteboard", {}},
      {HXShareTypeWindow, "Application", {"partial NO"}},
  };
  for (const Row& row : rows) {
    showWithSources();
    cover.calls.clear();
    sentWith33.clear();
    controller->_handlerCellDoubleClick(cellModel(row.type));
    settle();
    ASSERT_EQ(sentWith33.size(), 1u) << row.which;
    const JsonValue& sent = sentWith33[0];
    EXPECT_EQ(sent["ActionTarget"], 4);
    EXPECT_EQ(sent["ActionType"], 46);
    EXPECT_FALSE(sent.contains("ActionKey"));
    const JsonValue& value = sent["ActionValue"];
    EXPECT_EQ(value["SelectWhich"], row.which);
    EXPECT_EQ(value["enableAudioCapture"], 0);
    EXPECT_EQ(cover.calls, row.coverCalls) << row.which;
    if (row.type == HXShareTypeWhiteboard) {
      EXPECT_EQ(value.size(), 2u);
    } else {
      const JsonValue model = JsonValue::parse(value["model"].get<std::string>());
      EXPECT_EQ(model["shareType"], row.type);
    }
    EXPECT_FALSE(controller->window()->isVisible());
  }
}

TEST_F(ShareSelectControllerTest, SharedWindowIsReadAgainAndMatchedToItsNewDisplay) {
  showWithSources();
  sources->movedFrames[0x400001] = QRect(1600, 200, 300, 200);  // moved to the second display
  controller->window()->audioBtn()->setChecked(true);
  controller->_handlerCellDoubleClick(cellModel(HXShareTypeWindow, 0x400001));
  settle();
  ASSERT_EQ(sentWith33.size(), 1u);
  const JsonValue& value = sentWith33[0]["ActionValue"];
  EXPECT_EQ(value["enableAudioCapture"], 1);
  const JsonValue model = JsonValue::parse(value["model"].get<std::string>());
  EXPECT_EQ(model["uniqueId"], 0x400001);
  EXPECT_EQ(model["bounds"], "{{1600, 200}, {300, 200}}");
  EXPECT_EQ(model["displayId"], 4);
  EXPECT_EQ(model["displayBounds"], "{{1440, -124}, {1280, 1024}}");
  EXPECT_EQ(model["title"], "Notes");
}

TEST_F(ShareSelectControllerTest, NoCoverManagerYetStillShares) {
  coverPresent = false;
  showWithSources();
  controller->_shareBtnClick();
  EXPECT_EQ(sentWith33.size(), 1u);
}

TEST_F(ShareSelectControllerTest, SingleClickSelectsAndShareSendsTheSelection) {
  showWithSources();
  controller->_handlerCellSingleClick(cellModel(HXShareTypeWhiteboard));
  EXPECT_EQ(selectedCells(), (std::vector<bool>{false, false, false, true, false, false}));
  controller->_shareBtnClick();
  ASSERT_EQ(sentWith33.size(), 1u);
  EXPECT_EQ(sentWith33[0]["ActionValue"]["SelectWhich"], "Whiteboard");
}

TEST_F(ShareSelectControllerTest, AudioReportIsDebouncedOnTheRunLoopClock) {
  showWithSources();
  auto* audio = controller->window()->audioBtn();
  for (int i = 0; i < 3; ++i) {
    audio->setChecked(!audio->isChecked());
    controller->_audioBtnClick();
    clock.advance(std::chrono::milliseconds(200));
  }
  EXPECT_TRUE(sentToMainApp.empty());
  clock.advance(std::chrono::milliseconds(100));
  ASSERT_EQ(sentToMainApp.size(), 1u);
  EXPECT_EQ(sentToMainApp[0]["ActionKey"], 221);
  EXPECT_EQ(sentToMainApp[0]["ActionValue"], true);
  clock.advance(std::chrono::seconds(5));
  EXPECT_EQ(sentToMainApp.size(), 1u);
}

TEST_F(ShareSelectControllerTest, CheckboxMessagesChangeStatesWithoutEcho) {
  showWithSources();
  controller->recieveMessage(message(221, true));
  controller->recieveMessage(message(222, "1"));
  EXPECT_TRUE(controller->window()->audioBtn()->isChecked());
  EXPECT_TRUE(controller->window()->annotationBtn()->isChecked());
  controller->recieveMessage(message(222, JsonValue::object()));  // wrong form: no effect
  EXPECT_TRUE(controller->window()->annotationBtn()->isChecked());
  clock.advance(std::chrono::seconds(1));
  EXPECT_TRUE(sentToMainApp.empty());
  EXPECT_TRUE(sentWith33.empty());
}

TEST_F(ShareSelectControllerTest, AnnotationCheckboxReportsItsStateAndThePartialFlag) {
  showWithSources();
  controller->_handlerCellSingleClick(cellModel(HXShareTypePartialDisplay));
  controller->window()->annotationBtn()->setChecked(true);
  controller->_annotaionBtnAction();
  EXPECT_EQ(cover.calls, (std::vector<std::string>{"partial YES"}));
  ASSERT_EQ(sentWith33.size(), 1u);
  EXPECT_EQ(sentWith33[0]["ActionKey"], 222);
  EXPECT_EQ(sentWith33[0]["ActionValue"], 1);
}

TEST_F(ShareSelectControllerTest, RefusedPermissionReportsAndShowsNothing) {
  permission = false;
  controller->showShareSelect();
  EXPECT_EQ(controller->window(), nullptr);
  EXPECT_FALSE(controller->isShowedShareSelect());
  ASSERT_EQ(sentToMainApp.size(), 1u);
  EXPECT_EQ(sentToMainApp[0]["ActionKey"], 241);
  EXPECT_EQ(sentToMainApp[0]["ActionValue"], false);
  EXPECT_EQ(sentToMainApp[0]["ActionType"], 13);
}

TEST_F(ShareSelectControllerTest, OtherTargetsTypesAndBadValuesAreIgnored) {
  showWithSources();
  const std::size_t cells = controller->gridView()->cells().size();
  controller->showShareSelect();
  controller->recieveMessage(message(218, "yes"));
  controller->recieveMessage(
      {{"ActionTarget", 2}, {"ActionType", 13}, {"ActionKey", 218}, {"ActionValue", {true, true}}});
  settle();
  EXPECT_EQ(controller->gridView()->cells().size(), cells);
  EXPECT_TRUE(controller->isShowedShareSelect());
}

TEST_F(ShareSelectControllerTest, EscapeClosesLikeTheCloseControl) {
  showWithSources();
  HXShareSelectWindow* window = controller->window();
  ASSERT_TRUE(window->isVisible());
  QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(window, &other);
  EXPECT_TRUE(window->isVisible());
  // Escape reaches the window from whichever control has the focus.
  window->annotationBtn()->setFocus();
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QCoreApplication::sendEvent(window->annotationBtn(), &escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(sources->holds, 0);  // as the close control: the redirection goes with the window
  EXPECT_TRUE(sentWith33.empty());
}

TEST_F(ShareSelectControllerTest, DisplayWithoutPictureIsListedAndLoggedOnce) {
  std::vector<std::string> logged;
  halvex::platform::setSystemLogObserver([&](std::string_view line) {
    if (line.find("failed to create bitmap") != std::string_view::npos) logged.emplace_back(line);
  });
  sources->displayPicturesFail = true;
  showWithSources();
  ASSERT_EQ(cellModel(HXShareTypeDisplay, 2)->shareType, HXShareTypeDisplay);
  EXPECT_TRUE(controller->gridView()->cells()[0]->cellImage().isNull());
  EXPECT_FALSE(controller->gridView()->cells()[4]->cellImage().isNull());  // windows still come
  // Two displays failed: one line each, and none more when the next show fails again.
  EXPECT_EQ(logged.size(), 2u);
  controller->hideShareSelect();
  showWithSources();
  halvex::platform::setSystemLogObserver(nullptr);
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[0], "[D] share app: failed to create bitmap image rep");
}

}  // namespace
