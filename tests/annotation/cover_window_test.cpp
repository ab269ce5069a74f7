#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "annotation/screen_capture_manager.h"
#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "platform/geometry/screens.h"
#include "platform/window/platform_window.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"
#include "support/fake_screens.h"
#include "support/kit_events.h"

using namespace halvex::annotation;
using halvex::platform::ScreenList;
using halvex::test::FakeScreens;
using halvex::test::screenLayout;

namespace {

JsonValue coverMessage(std::int64_t type, JsonValue value = nullptr) {
  JsonValue m{{kActionTarget, HXActionTargetScreenCapture}, {kActionType, type}};
  if (!value.is_null()) m[kActionValue] = std::move(value);
  return m;
}

JsonValue rectMessage(const char* text) {
  return {{kActionTarget, HXActionTargetAnnotationBar},
          {kActionType, HXActionTypeRect},
          {kActionValue, text}};
}

std::string lineText(int seq, const char* color, double y, bool finish, const char* id = "peer") {
  JsonValue p = JsonValue::array();
  p.push_back({{"x", 100}, {"y", y}, {"c", color}, {"w", 10}});
  p.push_back({{"x", 900}, {"y", y}});
  if (finish) p.back()["w"] = 0;
  return halvex::message::writeCompact({{"type", 1}, {"id", id}, {"seq", seq}, {"p", p}});
}

class CoverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screens->layouts = {screenLayout(1, QRect(0, 0, 1440, 900), true),
                        screenLayout(2, QRect(1440, 0, 1280, 800), false)};
    ScreenList::instance().setSource(screens);
  }
  void TearDown() override { ScreenList::instance().setSource(nullptr); }

  ScreenCaptureCoverWC& wc() { return manager.coverWC(); }
  bool passThrough() { return wc().platformWindow()->ignoresMouseEvents(); }

  std::shared_ptr<FakeScreens> screens = std::make_shared<FakeScreens>();
  std::vector<JsonValue> sent;
  ScreenCaptureManager manager{[this](const JsonValue& m) { sent.push_back(m); }};
};

}  // namespace

TEST_F(CoverTest, UseMouseAndPassThroughMessages) {
  // The key acts before the target is looked at, on any dictionary.
  manager.recieveMessage({{"useMouse", true}, {kActionTarget, 99}});
  EXPECT_TRUE(passThrough());
  manager.recieveMessage({{"useMouse", "0"}});
  EXPECT_FALSE(passThrough());
  manager.show(std::string("me"));
  ASSERT_NE(wc().annotationView(), nullptr);
  EXPECT_TRUE(wc().annotationView()->bShowedCustomCursor());
  // Type 28 switches the live window but not the stored setting: hide and show restore it.
  manager.recieveMessage(coverMessage(HXActionTypeMousePassThrough, true));
  EXPECT_TRUE(passThrough());
  EXPECT_FALSE(wc().annotationView()->bShowedCustomCursor());
  manager.hide();
  EXPECT_TRUE(passThrough());
  EXPECT_EQ(wc().annotationView(), nullptr);
  manager.show(std::string("me"));
  EXPECT_FALSE(passThrough());
  // Type 24 changes nothing.
  manager.recieveMessage(coverMessage(HXActionTypeCoverReserved, true));
  EXPECT_FALSE(passThrough());
}

TEST_F(CoverTest, ShowMakesTheCanvasOnceAndHideDropsItsStrokes) {
  manager.show(std::string("me"));
  HXAnnotationView* first = wc().annotationView();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->geometry(), QRect(0, 0, 1440, 900)) << "no rectangle yet: the whole screen";
  manager.show(std::string("me"));
  EXPECT_EQ(wc().annotationView(), first);

  manager.recieveMessage(coverMessage(HXActionTypeStrokeIn, lineText(1, "#ff6666ff", 500, true)));
  EXPECT_EQ(first->drawedPaths().size(), 1u);
  manager.recieveMessage(coverMessage(HXActionTypeCoverClear));
  EXPECT_TRUE(first->drawedPaths().empty());
  manager.recieveMessage(coverMessage(HXActionTypeStrokeIn, lineText(2, "#ff6666ff", 500, true)));

  manager.hide();
  manager.recieveMessage(coverMessage(HXActionTypeStrokeIn, lineText(3, "#ff6666ff", 500, true)));
  manager.show(std::string("me"));
  ASSERT_NE(wc().annotationView(), nullptr);
  EXPECT_TRUE(wc().annotationView()->drawedPaths().empty());
  EXPECT_TRUE(wc().annotationView()->drawingRemoteCommands().empty());
}

TEST_F(CoverTest, RectangleIsPlacedOnItsScreenAndShowingAgainIsIdempotent) {
  manager.recieveMessage(rectMessage("{{1540, 200}, {400, 300}}"));  // waits for the show
  EXPECT_EQ(wc().annotationViewRect(), QRectF(1540, 200, 400, 300));
  manager.show(std::string("me"));
  const QRect expectedWindow(1440, 0, 1280, 800);
  const QRect expectedCanvas(100, 200, 400, 300);  // y counts down from the top edge
  EXPECT_EQ(wc().window()->geometry(), expectedWindow);
  EXPECT_EQ(wc().annotationView()->geometry(), expectedCanvas);
  for (int i = 0; i < 2; ++i) {
    manager.show(std::string("me"));
    EXPECT_EQ(wc().window()->geometry(), expectedWindow);
    EXPECT_EQ(wc().annotationView()->geometry(), expectedCanvas);
    EXPECT_EQ(wc().annotationViewRect(), QRectF(1540, 200, 400, 300));
  }
  // A rectangle no screen holds whole changes nothing.
  manager.recieveMessage(rectMessage("{{1300, 200}, {400, 300}}"));
  EXPECT_EQ(wc().window()->geometry(), expectedWindow);
  EXPECT_EQ(wc().annotationView()->geometry(), expectedCanvas);

  // While part of the display is shared the rectangle is relative to the cover's screen.
  manager.setIsPartialSharing(true);
  EXPECT_TRUE(manager.isPartialSharing());
  manager.recieveMessage(rectMessage("{{10, 20}, {100, 50}}"));
  EXPECT_EQ(wc().window()->geometry(), expectedWindow);
  EXPECT_EQ(wc().annotationView()->geometry(), QRect(10, 20, 100, 50));
}

TEST_F(CoverTest, RectangleCountsDownwardFromTheTopEdge) {
  manager.show(std::string("me"));
  struct Case {
    const char* text;
    QRect window;
    QRect canvas;
  };
  const Case cases[] = {
      {"{{0, 0}, {720, 450}}", QRect(0, 0, 1440, 900), QRect(0, 0, 720, 450)},
      {"{{100, 600}, {200, 100}}", QRect(0, 0, 1440, 900), QRect(100, 600, 200, 100)},
      {"{{1440, 0}, {640, 400}}", QRect(1440, 0, 1280, 800), QRect(0, 0, 640, 400)},
      {"{{1500, 700}, {100, 100}}", QRect(1440, 0, 1280, 800), QRect(60, 700, 100, 100)},
  };
  for (const Case& c : cases) {
    manager.recieveMessage(rectMessage(c.text));
    EXPECT_EQ(wc().window()->geometry(), c.window) << c.text;
    EXPECT_EQ(wc().annotationView()->geometry(), c.canvas) << c.text;
  }
}

TEST_F(CoverTest, WindowOnNoScreenFallsBackToThePrimary) {
  manager.updateWindowsBounds(QRectF(10000, 10000, 50, 50));
  EXPECT_EQ(manager.getCoverWindowScreenFactor(), 0);
  manager.show(std::string("me"));
  EXPECT_EQ(wc().window()->geometry(), QRect(0, 0, 1440, 900));
}

TEST_F(CoverTest, LocalStrokesLeaveAsStrokeTextAndOwnStrokesComeBackUnpainted) {
  manager.show(std::string("me"));
  HXAnnotationView* view = wc().annotationView();
  halvex::test::pressAt(view, QPoint(144, 90));
  halvex::test::dragTo(view, QPoint(288, 180));
  halvex::test::releaseAt(view, QPoint(288, 180));
  ASSERT_EQ(sent.size(), 2u);
  for (const JsonValue& m : sent) {
    EXPECT_EQ(m[kActionTarget], HXActionTargetScreenCapture);
    EXPECT_EQ(m[kActionType], HXActionTypeStrokeOut);
  }
  const JsonValue first = halvex::message::decodeJson(sent[0][kActionValue].get<std::string>());
  EXPECT_EQ(first["p"][0]["c"], "#ff6666ff");
  EXPECT_EQ(first["p"][0]["x"].get<double>(), 100);
  EXPECT_EQ(first["p"][0]["y"].get<double>(), 100);
  const JsonValue second = halvex::message::decodeJson(sent[1][kActionValue].get<std::string>());
  EXPECT_EQ(second["p"][0]["x"].get<double>(), 200);
  EXPECT_EQ(second["p"][0]["w"], 0);

  const std::size_t painted = view->drawedPaths().size();
  manager.recieveMessage(
      coverMessage(HXActionTypeStrokeIn, lineText(9, "#ff6666ff", 300, true, "me")));
  EXPECT_EQ(view->drawedPaths().size(), painted) << "own stroke: held, not painted";
  EXPECT_EQ(view->drawingRemoteCommands().size(), 1u);
}

TEST_F(CoverTest, ANewCanvasDrawsWithTheToolbarsLastChoice) {
  manager.show(std::string("me"));
  halvex::NotificationCenter::defaultCenter().post(
      HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", HXWhiteboardToolHighlighter}, {"colorIndex", 2}});
  halvex::NotificationCenter::defaultCenter().post(
      HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", HXWhiteboardToolClear}, {"colorIndex", 2}});
  manager.hide();
  manager.show(std::string("me"));
  ASSERT_NE(wc().annotationView(), nullptr);
  EXPECT_EQ(wc().annotationView()->selectedTool(), HXWhiteboardToolHighlighter);
  EXPECT_EQ(wc().annotationView()->selectedColor(), 2);
}
