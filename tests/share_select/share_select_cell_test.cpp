// The cell's borders and click counting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QStyleHints>

#include "share_select/hx_share_select_cell_view.h"

namespace {

void press(QWidget& widget, QEvent::Type type = QEvent::MouseButtonPress,
           std::uint64_t timestamp = 0) {
  const QPointF at(50, 50);
  QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  event.setTimestamp(timestamp);
  QApplication::sendEvent(&widget, &event);
}

void enter(QWidget& widget) {
  QEnterEvent event(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(&widget, &event);
}

void leave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QApplication::sendEvent(&widget, &event);
}

TEST(ShareSelectCell, SelectionAndHoverBorders) {
  HXShareSelectCellView cell;
  cell.resize(200, 134);
  EXPECT_EQ(cell.outerBorderWidth(), 0);
  EXPECT_EQ(cell.innerBorderWidth(), 0);

  enter(cell);
  EXPECT_EQ(cell.outerBorderWidth(), 8);
  EXPECT_EQ(cell.outerBorderColor().rgb(), QColor(0xB5, 0xE2, 0xFE).rgb());
  EXPECT_NEAR(cell.outerBorderColor().alphaF(), 0.5, 0.01);
  leave(cell);
  EXPECT_EQ(cell.outerBorderWidth(), 0);

  cell.setIsSelected(true);
  EXPECT_EQ(cell.outerBorderColor().alphaF(), 1.0);
  EXPECT_EQ(cell.innerBorderWidth(), 3);
  // Crossed while selected: the outer border fades to alpha 0.5 and stays; the inner stays.
  enter(cell);
  leave(cell);
  EXPECT_EQ(cell.outerBorderWidth(), 8);
  EXPECT_NEAR(cell.outerBorderColor().alphaF(), 0.5, 0.01);
  EXPECT_EQ(cell.innerBorderWidth(), 3);
  cell.setIsSelected(false);
  EXPECT_EQ(cell.outerBorderWidth(), 0);
  EXPECT_EQ(cell.innerBorderWidth(), 0);
}

TEST(ShareSelectCell, ClicksAreCountedAndThreeDoNothing) {
  HXShareSelectCellView cell;
  cell.resize(200, 134);
  auto model = std::make_shared<HXShareSelectCellModel>();
  model->uniqueId = 42;
  cell.setModel(model);
  std::vector<std::string> calls;
  cell.setSingleClick(
      [&](const CellModelPtr& m) { calls.push_back("single " + std::to_string(m->uniqueId)); });
  cell.setDoubleClick(
      [&](const CellModelPtr& m) { calls.push_back("double " + std::to_string(m->uniqueId)); });
  press(cell);
  press(cell, QEvent::MouseButtonDblClick);
  press(cell);
  EXPECT_EQ(calls, (std::vector<std::string>{"single 42", "double 42"}));
  // The right button is no click.
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(&cell, &right);
  EXPECT_EQ(calls.size(), 2u);
}

// The presses' own times decide, not when they are handled: a loaded process may handle a quick
// pair late, or two slow clicks back to back.
TEST(ShareSelectCell, ClicksAreTimedByTheirEvents) {
  HXShareSelectCellView cell;
  cell.resize(200, 134);
  cell.setModel(std::make_shared<HXShareSelectCellModel>());
  int singles = 0;
  int doubles = 0;
  cell.setSingleClick([&](const CellModelPtr&) { ++singles; });
  cell.setDoubleClick([&](const CellModelPtr&) { ++doubles; });
  const auto interval =
      static_cast<std::uint64_t>(QApplication::styleHints()->mouseDoubleClickInterval());
  // X time is 32 bits of milliseconds: it wraps between these presses.
  const auto xTime = [](std::uint64_t ms) { return (0xFFFFFF00u + ms) & 0xFFFFFFFFu; };
  press(cell, QEvent::MouseButtonPress, xTime(0));
  press(cell, QEvent::MouseButtonPress, xTime(interval + 1));
  EXPECT_EQ(singles, 2);
  EXPECT_EQ(doubles, 0);
  press(cell, QEvent::MouseButtonDblClick, xTime(interval + 1 + interval / 2));
  EXPECT_EQ(doubles, 1);
}

TEST(ShareSelectCell, PictureIsFittedInsideTheFrames) {
  HXShareSelectCellView cell;
  cell.resize(200, 134);
  QImage wide(800, 100, QImage::Format_RGB32);
  wide.fill(Qt::red);
  cell.setCellImage(wide);
  QImage shot(cell.size(), QImage::Format_ARGB32);
  shot.fill(Qt::transparent);
  cell.render(&shot);
  const QRect area = cell.imageViewFrame();
  // Fitted to the width, centred vertically: red in the middle, white card above it.
  EXPECT_EQ(shot.pixelColor(area.center()), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(area.center().x(), area.top() + 2), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::white));
}

// A minimised window has no picture; its cell still shows the image view's frame, and a
// picture with transparent corners (a client-side decorated window) shows the card through them.
TEST(ShareSelectCell, FrameWithoutPictureAndTransparentCorners) {
  const auto frameColour = QColor(0xDC, 0xE3, 0xE7);
  const auto shoot = [](HXShareSelectCellView& cell) {
    QImage shot(cell.size(), QImage::Format_ARGB32);
    shot.fill(Qt::transparent);
    cell.render(&shot);
    return shot;
  };
  HXShareSelectCellView cell;
  cell.resize(200, 134);
  const QRect area = cell.imageViewFrame();
  QImage shot = shoot(cell);
  // The frame's line runs just outside the image view.
  const QPoint edges[] = {{area.center().x(), area.top() - 1},
                          {area.center().x(), area.bottom() + 1},
                          {area.left() - 1, area.center().y()},
                          {area.right() + 1, area.center().y()}};
  for (const QPoint& edge : edges) {
    EXPECT_EQ(shot.pixelColor(edge), frameColour) << edge.x() << "," << edge.y();
  }
  EXPECT_EQ(shot.pixelColor(area.center()), QColor(Qt::white));

  QImage rounded(area.size(), QImage::Format_ARGB32_Premultiplied);
  rounded.fill(Qt::blue);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) rounded.setPixel(x, y, 0);  // a transparent corner
  }
  cell.setCellImage(rounded);
  shot = shoot(cell);
  EXPECT_EQ(shot.pixelColor(area.topLeft() + QPoint(5, 5)), QColor(Qt::white));
  EXPECT_EQ(shot.pixelColor(area.center()), QColor(Qt::blue));
}

}  // namespace
