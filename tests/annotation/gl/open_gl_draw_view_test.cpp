// The OpenGL stroke view's logic: conversions, the local stroke streamed to the delegate, remote
// batches, the toolbar's notification. None of it needs a GL context.
#include "annotation/gl/open_gl_draw_view.h"

#include <gtest/gtest.h>

#include <QTest>
#include <vector>

#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "platform/gl/globle_opengl_context.h"

using namespace halvex::annotation;
using PanState = OpenGLDrawView::PanState;

namespace {

struct LineMessage {
  RgbaColor color;
  double width;
  std::vector<StandardPoint> points;
  bool isStart;
  bool isFinish;
};

class RecordingDrawViewDelegate : public OpenGLDrawViewDelegate {
 public:
  void didDrawLineInWhiteboard(OpenGLDrawView*, const RgbaColor& color, double width,
                               const std::vector<StandardPoint>& points, bool isStart,
                               bool isFinish) override {
    messages.push_back({color, width, points, isStart, isFinish});
  }
  std::vector<LineMessage> messages;
};

class OpenGLDrawViewTest : public testing::Test {
 protected:
  OpenGLDrawViewTest() { view.setDelegate(&delegate); }

  // A drag through `count` view points (y upwards), 10 points apart on a slope.
  void drag(int count) {
    view.onPan(PanState::Began, at(0));
    for (int i = 1; i < count; ++i) view.onPan(PanState::Changed, at(i));
    view.onPan(PanState::Ended, at(count - 1));
  }
  static QPointF at(int i) { return {20.0 + 10 * i, 30.0 + 5 * i}; }
  // The standard form of at(i) in a 400 x 200 view.
  static QPointF standard(int i) {
    return {at(i).x() / 400 * 1000, (200 - at(i).y()) / 200 * 1000};
  }

  void post(std::int64_t tool, std::int64_t color) {
    halvex::NotificationCenter::defaultCenter().post(
        std::string(HXWhiteboardToolbarSelectedChangedNotificaton), nullptr,
        {{"toolIndex", tool}, {"colorIndex", color}});
  }

  OpenGLDrawView view{QRect(0, 0, 400, 200)};
  RecordingDrawViewDelegate delegate;
};

void expectPointsNear(const std::vector<StandardPoint>& actual,
                      const std::vector<QPointF>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    EXPECT_NEAR(actual[i].x, expected[i].x(), 1e-3) << i;
    EXPECT_NEAR(actual[i].y, expected[i].y(), 1e-3) << i;
  }
}

}  // namespace

TEST_F(OpenGLDrawViewTest, ConversionsPlaceCornersAndWidths) {
  const DrawViewConversions c = view.conversions();
  // Standard (0, 0) is the top-left corner; clip (-1, -1) the bottom-left one.
  EXPECT_EQ(c.viewPointFromStandardPoint({0, 0}), QPointF(0, 200));
  EXPECT_EQ(c.glPointFromStandardPoint({0, 0}), QPointF(-1, 1));
  EXPECT_EQ(c.viewPointFromGlPoint({-1, -1}), QPointF(0, 200));
  EXPECT_EQ(c.standardPointFromGlPoint({-1, -1}), QPointF(0, 1000));
  EXPECT_EQ(c.glPointFromViewPoint({200, 100}), QPointF(0, 0));
  EXPECT_EQ(c.standardPointFromGlPoint({0.5, -0.5}), QPointF(750, 750));
  // Widths against the view's width: 25 standard units are 10 points, 0.05 clip units.
  EXPECT_DOUBLE_EQ(c.viewWidthFromStandardWidth(25), 10);
  EXPECT_DOUBLE_EQ(c.glWidthFromStandardWidth(25), 0.05);
  EXPECT_DOUBLE_EQ(c.standardWidthFromGlWidth(0.05), 25);
}

TEST_F(OpenGLDrawViewTest, LocalStrokeIsStreamedFiveThenThreeThenTheRest) {
  const struct {
    int points;
    std::vector<std::size_t> batches;  // points per message; the last one finishes
  } rows[] = {
      {3, {3}}, {5, {5, 1}}, {8, {5, 3, 1}}, {10, {5, 3, 2}}, {12, {5, 3, 3, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.points);
    delegate.messages.clear();
    drag(row.points);
    ASSERT_EQ(delegate.messages.size(), row.batches.size());
    std::vector<StandardPoint> sent;
    for (std::size_t i = 0; i < row.batches.size(); ++i) {
      const LineMessage& m = delegate.messages[i];
      EXPECT_EQ(m.points.size(), row.batches[i]) << i;
      EXPECT_EQ(m.isFinish, i + 1 == row.batches.size()) << i;
      EXPECT_EQ(m.isStart, i == 0 && (row.points < 5 || row.batches.size() > 1)) << i;
      EXPECT_NEAR(m.width, 2, 1e-9);  // pen
      EXPECT_EQ(m.color, opaqueRgb(32, 129, 191));
      sent.insert(sent.end(), m.points.begin(), m.points.end());
    }
    // Every point once, in order; when the last message has nothing left it carries the final
    // location again.
    std::vector<QPointF> expected;
    for (int i = 0; i < row.points; ++i) expected.push_back(standard(i));
    if (row.batches.back() == 1 && row.points % 3 == 2)
      expected.push_back(standard(row.points - 1));
    expectPointsNear(sent, expected);
  }
}

TEST_F(OpenGLDrawViewTest, ToolsPickWidthAndColour) {
  const struct {
    std::int64_t tool;
    double width;
    RgbaColor color;
  } rows[] = {
      {HXWhiteboardToolPen, 2, opaqueRgb(255, 199, 102)},
      {HXWhiteboardToolHighlighter, 15, {255 / 255.0, 199 / 255.0, 102 / 255.0, 0.5}},
      {HXWhiteboardToolEraser, 25, opaqueRgb(245, 245, 245)},
      {HXWhiteboardToolMouse, 25, opaqueRgb(245, 245, 245)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tool);
    post(row.tool, HXWhiteboardColorYellow);
    delegate.messages.clear();
    drag(3);
    ASSERT_EQ(delegate.messages.size(), 1u);
    EXPECT_NEAR(delegate.messages[0].width, row.width, 1e-9);
    // Exactly the palette's numbers: the stroke writer turns them into colour text.
    EXPECT_EQ(delegate.messages[0].color, row.color);
  }
}

TEST_F(OpenGLDrawViewTest, MouseDragIsAPan) {
  QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(20, 170));
  for (int i = 1; i < 4; ++i) {
    QMouseEvent move(QEvent::MouseMove, QPointF(20 + 10 * i, 170), view.mapToGlobal(QPointF()),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &move);
  }
  QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, 170));
  ASSERT_EQ(delegate.messages.size(), 1u);
  EXPECT_TRUE(delegate.messages[0].isStart);
  EXPECT_TRUE(delegate.messages[0].isFinish);
  expectPointsNear(delegate.messages[0].points, {{50, 850}, {75, 850}, {100, 850}, {125, 850}});
}

TEST_F(OpenGLDrawViewTest, ToolbarNotificationSelectsToolColourAndCursor) {
  post(HXWhiteboardToolEraser, HXWhiteboardColorBlack);
  EXPECT_EQ(view.selectedTool(), HXWhiteboardToolEraser);
  EXPECT_EQ(view.selectedColor(), HXWhiteboardColorBlack);
  EXPECT_TRUE(view.bShowedCustomCursor());
  EXPECT_EQ(view.customCursorHotSpot(), QPoint(8, 8));
  EXPECT_FALSE(view.customCursorImage().isNull());
  EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);
  post(HXWhiteboardToolPen, HXWhiteboardColorRed);
  EXPECT_EQ(view.customCursorHotSpot(), QPoint(0, 0));
  view.setBShowedCustomCursor(false);
  EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
  view.setBShowedCustomCursor(true);
  EXPECT_EQ(view.cursor().shape(), Qt::BitmapCursor);

  // Clear wipes the screen at the next paint but keeps the tool and the strokes.
  view.drawLineWithSequenceId(3, opaqueRgb(255, 0, 0), 10, {{100, 100}, {200, 200}},
                              LineFlagStart | LineFlagFinish);
  QCoreApplication::processEvents();
  post(HXWhiteboardToolClear, HXWhiteboardColorYellow);
  EXPECT_TRUE(view.redrawing());
  EXPECT_EQ(view.selectedTool(), HXWhiteboardToolPen);
  EXPECT_EQ(view.selectedColor(), HXWhiteboardColorYellow);
  EXPECT_EQ(view.completedCommands().size(), 1u);

  view.clear();
  EXPECT_TRUE(view.completedCommands().empty());
  EXPECT_TRUE(view.drawingRemoteCommands().empty());
  EXPECT_FALSE(view.localCommand());
}

TEST_F(OpenGLDrawViewTest, RemoteBatchesJoinBySequence) {
  // A continuation without a start is ignored.
  view.drawLineWithSequenceId(5, opaqueRgb(255, 0, 0), 10, {{100, 100}}, 0);
  EXPECT_TRUE(view.drawingRemoteCommands().empty());

  view.drawLineWithSequenceId(5, opaqueRgb(255, 0, 0), 10, {{100, 100}, {150, 120}}, LineFlagStart);
  ASSERT_EQ(view.drawingRemoteCommands().size(), 1u);
  const auto first = view.drawingRemoteCommands()[0];
  EXPECT_EQ(first->sequenceId(), 5);
  EXPECT_DOUBLE_EQ(first->lineWidth(), 0.02);  // 10 standard units of a 2-unit-wide clip space
  EXPECT_DOUBLE_EQ(first->aspect(), 16.0 / 9.0);
  view.drawLineWithSequenceId(5, opaqueRgb(255, 0, 0), 10, {{200, 140}}, 0);
  EXPECT_EQ(first->getTrackPoints().size(), 3u);
  // Standard (100, 100) is clip (-0.8, 0.8).
  EXPECT_NEAR(first->getTrackPoints()[0].x, -0.8, 1e-12);
  EXPECT_NEAR(first->getTrackPoints()[0].y, 0.8, 1e-12);

  // A new start for the same sequence drops the old stroke.
  view.drawLineWithSequenceId(5, opaqueRgb(0, 0, 255), 10, {{300, 300}}, LineFlagStart);
  ASSERT_EQ(view.drawingRemoteCommands().size(), 1u);
  EXPECT_NE(view.drawingRemoteCommands()[0], first);

  view.drawLineWithSequenceId(5, opaqueRgb(0, 0, 255), 10, {{350, 300}}, LineFlagFinish);
  EXPECT_TRUE(view.drawingRemoteCommands()[0]->finished());
  ASSERT_EQ(view.completedCommands().size(), 1u);

  // A save-only stroke is kept, flagged, and leaves the undone list alone.
  view.drawLineWithSequenceId(6, opaqueRgb(0, 255, 0), 10, {{10, 10}, {20, 20}},
                              LineFlagStart | LineFlagSaveOnly | LineFlagFinish);
  EXPECT_TRUE(view.drawingRemoteCommands().back()->isSaveOnly());
  EXPECT_EQ(view.completedCommands().size(), 2u);
}

// Where no OpenGL context can be made (the offscreen platform) the view still shows, takes
// strokes and clears; it only draws nothing.
TEST_F(OpenGLDrawViewTest, WithoutOpenGlTheViewShowsAndDrawsNothing) {
  if (halvex::platform::GlobleOpenGLContext::shareInstance())
    GTEST_SKIP() << "OpenGL is available here";
  view.show();
  QCoreApplication::processEvents();
  drag(12);
  view.drawLineWithSequenceId(1, opaqueRgb(255, 0, 0), 10, {{100, 100}, {900, 900}},
                              LineFlagStart | LineFlagFinish);
  view.update();
  QCoreApplication::processEvents();
  view.clear();
  QCoreApplication::processEvents();
  EXPECT_FALSE(view.glReady());
  EXPECT_EQ(view.uploadedVertexCount(), 0u);
  EXPECT_EQ(delegate.messages.size(), 4u);
}
