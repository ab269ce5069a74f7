#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "annotation/hx_annotation_view.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "support/kit_events.h"

using namespace halvex::annotation;
using halvex::test::dragTo;
using halvex::test::pressAt;
using halvex::test::releaseAt;

namespace {

struct Report {
  RgbaColor color;
  double width;
  std::vector<StandardPoint> points;
  bool isStart;
  bool isFinish;
};

class RecordingDelegate : public HXAnnotationViewDelegate {
 public:
  std::vector<Report> reports;
  void didDrawLineInWhiteboard(HXAnnotationView*, const RgbaColor& color, double width,
                               const std::vector<StandardPoint>& points, bool isStart,
                               bool isFinish) override {
    reports.push_back({color, width, points, isStart, isFinish});
  }
};

// What the canvas shows, on a transparent picture (no window background).
QImage picture(HXAnnotationView& view) {
  QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  view.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
  painter.end();
  return image.convertToFormat(QImage::Format_ARGB32);
}

// A horizontal line across the middle of a 1000 x 1000 canvas (standard = view units).
void remoteLine(HXAnnotationView& view, std::int32_t seq, RgbaColor color, double width,
                double y = 500) {
  view.drawLineWithSequenceId(seq, color, width, {{100, y}}, LineFlagStart);
  view.drawLineWithSequenceId(seq, color, width, {{500, y}, {900, y}}, LineFlagFinish);
}

class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(1000, 1000);
    view.setDelegate(&delegate);
  }
  HXAnnotationView view;
  RecordingDelegate delegate;
};

}  // namespace

TEST_F(CanvasTest, RemotePenStrokeIsPaintedWhenItFinishes) {
  view.drawLineWithSequenceId(7, colorForColorIndex(4), 10, {{100, 500}}, LineFlagStart);
  EXPECT_EQ(picture(view).pixelColor(300, 500).alpha(), 0) << "started, not finished";
  EXPECT_EQ(view.drawingRemoteCommands().size(), 1u);
  view.drawLineWithSequenceId(7, colorForColorIndex(4), 10, {{500, 500}, {900, 500}},
                              LineFlagFinish);
  const QImage image = picture(view);
  EXPECT_EQ(image.pixelColor(300, 500), QColor(255, 102, 102));
  EXPECT_EQ(image.pixelColor(300, 520).alpha(), 0);
  EXPECT_FALSE(view.visibleRegion().contains(QPoint(300, 520)));
  EXPECT_TRUE(view.visibleRegion().contains(QPoint(300, 500)));
}

TEST_F(CanvasTest, ContinuationWithoutStartOrOwnStrokeIsNotPainted) {
  view.drawLineWithSequenceId(3, colorForColorIndex(4), 10, {{100, 500}, {900, 500}},
                              LineFlagFinish);
  view.drawLineWithSequenceId(4, colorForColorIndex(4), 10, {{100, 300}}, LineFlagStart);
  view.drawLineWithSequenceId(4, colorForColorIndex(4), 10, {{900, 300}},
                              LineFlagFinish | LineFlagSaveOnly);
  const QImage image = picture(view);
  EXPECT_EQ(image.pixelColor(300, 500).alpha(), 0);
  EXPECT_EQ(image.pixelColor(300, 300).alpha(), 0);
  EXPECT_TRUE(view.drawedPaths().empty());
}

TEST_F(CanvasTest, HighlighterIsTranslucentAndASecondFinishDoesNotDarkenIt) {
  remoteLine(view, 1, colorForColorIndex(3), 10);
  RgbaColor highlighter = colorForColorIndex(4);
  highlighter.alpha = 0.5;
  view.drawLineWithSequenceId(2, highlighter, 30, {{500, 100}}, LineFlagStart);
  view.drawLineWithSequenceId(2, highlighter, 30, {{500, 900}}, LineFlagFinish);
  const QColor once = picture(view).pixelColor(500, 300);
  EXPECT_NEAR(once.alpha(), 128, 2);
  const QColor crossing = picture(view).pixelColor(500, 500);
  EXPECT_EQ(crossing.alpha(), 255);
  EXPECT_NE(crossing, QColor(32, 129, 191)) << "the blue line shows through, tinted";

  view.drawLineWithSequenceId(2, highlighter, 30, {}, LineFlagFinish);
  EXPECT_EQ(view.drawedPaths().size(), 2u);
  EXPECT_EQ(picture(view).pixelColor(500, 300), once);
}

TEST_F(CanvasTest, EraserRevealsTransparencyAndLaterStrokesPaintOverTheHole) {
  remoteLine(view, 1, colorForColorIndex(2), 10);
  view.drawLineWithSequenceId(2, kClearColor, 30, {{500, 100}}, LineFlagStart);
  view.drawLineWithSequenceId(2, kClearColor, 30, {{500, 900}}, LineFlagFinish);
  QImage image = picture(view);
  EXPECT_EQ(image.pixelColor(500, 500).alpha(), 0);
  EXPECT_EQ(image.pixelColor(300, 500), QColor(24, 24, 24));
  EXPECT_FALSE(view.visibleRegion().contains(QPoint(500, 500)));

  remoteLine(view, 3, colorForColorIndex(1), 6);
  image = picture(view);
  EXPECT_EQ(image.pixelColor(500, 500), QColor(255, 199, 102));
}

TEST_F(CanvasTest, ClearEmptiesEverythingAndKeepsTheTool) {
  remoteLine(view, 1, colorForColorIndex(4), 10);
  view.setSelectedTool(HXWhiteboardToolHighlighter);
  halvex::NotificationCenter::defaultCenter().post(
      HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", HXWhiteboardToolClear}, {"colorIndex", 2}});
  EXPECT_TRUE(view.drawedPaths().empty());
  EXPECT_TRUE(view.drawingRemoteCommands().empty());
  EXPECT_EQ(picture(view).pixelColor(300, 500).alpha(), 0);
  EXPECT_TRUE(view.visibleRegion().isEmpty());
  EXPECT_EQ(view.selectedTool(), HXWhiteboardToolHighlighter);
  EXPECT_EQ(view.selectedColor(), 2);
  // The mouse tool changes only the colour.
  halvex::NotificationCenter::defaultCenter().post(
      HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", HXWhiteboardToolMouse}, {"colorIndex", 3}});
  EXPECT_EQ(view.selectedTool(), HXWhiteboardToolHighlighter);
  EXPECT_EQ(view.selectedColor(), 3);
}

TEST_F(CanvasTest, LocalStrokeIsReportedAsTwoMessagesInStandardUnits) {
  view.resize(500, 250);
  halvex::NotificationCenter::defaultCenter().post(
      HXWhiteboardToolbarSelectedChangedNotificaton, nullptr,
      {{"toolIndex", HXWhiteboardToolPen}, {"colorIndex", 2}});
  pressAt(&view, QPoint(50, 25));
  dragTo(&view, QPoint(100, 50));
  dragTo(&view, QPoint(250, 125));
  releaseAt(&view, QPoint(250, 125));
  ASSERT_EQ(delegate.reports.size(), 2u);
  const Report& first = delegate.reports[0];
  EXPECT_TRUE(first.isStart);
  EXPECT_FALSE(first.isFinish);
  EXPECT_EQ(first.width, 3);
  EXPECT_EQ(first.color, colorForColorIndex(2));
  EXPECT_EQ(first.points, (std::vector<StandardPoint>{{100, 100}}));
  const Report& second = delegate.reports[1];
  EXPECT_TRUE(second.isFinish);
  EXPECT_EQ(second.points, (std::vector<StandardPoint>{{200, 200}, {500, 500}}));
  EXPECT_EQ(picture(view).pixelColor(150, 75), QColor(24, 24, 24));

  // A click that never moves draws and sends nothing.
  delegate.reports.clear();
  const std::size_t painted = view.drawedPaths().size();
  pressAt(&view, QPoint(10, 10));
  releaseAt(&view, QPoint(10, 10));
  EXPECT_TRUE(delegate.reports.empty());
  EXPECT_EQ(view.drawedPaths().size(), painted);
  // The stroke begins at the first move and keeps the pressed point as its first point.
  pressAt(&view, QPoint(10, 10));
  dragTo(&view, QPoint(60, 10));
  releaseAt(&view, QPoint(60, 10));
  ASSERT_EQ(delegate.reports.size(), 2u);
  EXPECT_EQ(delegate.reports[0].points, (std::vector<StandardPoint>{{20, 40}}));
  EXPECT_EQ(delegate.reports[1].points, (std::vector<StandardPoint>{{120, 40}}));
}

TEST_F(CanvasTest, EmptyCanvasReportsNothing) {
  view.resize(0, 0);
  pressAt(&view, QPoint(0, 0));
  releaseAt(&view, QPoint(0, 0));
  EXPECT_TRUE(delegate.reports.empty());
  EXPECT_FALSE(view.standardPointFromAnnotationViewPoint(QPointF(1, 1)).has_value());
}

TEST_F(CanvasTest, WidthsAreCappedAndNeverNegative) {
  EXPECT_EQ(view.viewWidthFromStandardWidth(30), 30 / view.backingScaleFactor());
  EXPECT_LE(view.viewWidthFromStandardWidth(1e30), std::hypot(1000.0, 1000.0));
  EXPECT_EQ(view.viewWidthFromStandardWidth(-4), 0);
  EXPECT_EQ(view.viewWidthFromStandardWidth(std::nan("")), 0);
}
