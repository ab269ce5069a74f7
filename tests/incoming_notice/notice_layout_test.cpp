// Where the notice comes up, how far a drag takes it, and how the name sits in its column.
#include "incoming_notice/notice_layout.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <memory>

#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/notice_name_label.h"
#include "platform/geometry/screens.h"
#include "platform/view/system_font.h"
#include "platform/window/platform_window.h"
#include "support/fake_screens.h"

using namespace halvex::incoming_notice;
using halvex::platform::PlatformWindow;
using halvex::platform::ScreenList;

TEST(NoticeLayoutTest, NameInsetFollowsTheWrappedHeight) {
  const struct {
    qreal height, inset;
  } rows[] = {
      {0, 40},    {12, 40}, {16, 40},                    // one line sits 40 from each edge
      {17, 39.5}, {32, 32}, {56, 20}, {80, 8}, {96, 0},  // centred in the 96 high column
      {96.5, 0},  {500, 0},                              // taller: from the top
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.height);
    EXPECT_DOUBLE_EQ(nameLabelInset(row.height), row.inset);
  }
}

TEST(NoticeLayoutTest, NamesWrapInTheirColumn) {
  const QFont font = halvex::platform::systemFont(NoticeMetrics::kNameFontSize);
  const qreal width = NoticeMetrics::kNameColumn.width();
  const qreal one = wrappedTextHeight(QStringLiteral("Ada"), font, width);
  EXPECT_GT(one, 0);
  EXPECT_LE(one, 16.5);
  EXPECT_EQ(wrappedTextHeight(QString(), font, width), 0);
  // A long name, and one without a single space, both wrap to several lines.
  const QString words =
      QStringLiteral("Augusta Ada King Countess of Lovelace and Baroness Wentworth");
  EXPECT_GT(wrappedTextHeight(words, font, width), 2 * one);
  EXPECT_GT(wrappedTextHeight(QString(80, QChar('W')), font, width), 2 * one);
  // A hostile name is cut before it is laid out.
  EXPECT_EQ(shownName(words), words);
  const QString hostile(200000, QChar('W'));
  EXPECT_EQ(shownName(hostile), QString(kMaxShownNameLength - 1, QChar('W')) + QChar(0x2026));
  QString pairs;
  for (int i = 0; i < kMaxShownNameLength; ++i) pairs += QString::fromUtf8("\xF0\x9F\x98\x80");
  const QString cutPairs = shownName(pairs);
  EXPECT_EQ(cutPairs.size(), kMaxShownNameLength - 2 + 1);
  EXPECT_TRUE(cutPairs.at(cutPairs.size() - 2).isLowSurrogate());

  HXIncomingNoticeWindow window;
  HXIncomingNoticeView* view = window.noticeView();
  view->setName(QStringLiteral("Ada"));
  EXPECT_DOUBLE_EQ(view->incomingTopY(), nameLabelInset(one));
  EXPECT_EQ(view->incomingTopY(), view->incomingBottomY());
  view->setName(words);
  EXPECT_LT(view->incomingTopY(), 40);
  EXPECT_EQ(view->incomingLabel()->text(), words);
  view->setName(hostile);
  EXPECT_EQ(view->incomingTopY(), 0);
  EXPECT_EQ(view->incomingLabel()->text(), shownName(hostile));
  EXPECT_EQ(view->incomingLabel()->geometry().height(),
            qRound(NoticeMetrics::kNameColumn.height() - 2 * view->incomingTopY()));
}

TEST(NoticeLayoutTest, ComesUpThirtyPointsFromTheTopRightCorner) {
  // y-up frames: a primary 1440 x 900, and a display to its right whose bottom lies 124 lower.
  EXPECT_EQ(noticeOrigin(QRectF(0, 0, 1440, 900), QSizeF(340, 164)), QPointF(1070, 706));
  EXPECT_EQ(noticeOrigin(QRectF(1440, -124, 1280, 1024), QSizeF(340, 164)),
            QPointF(1440 + 1280 - 370, -124 + 1024 - 194));
}

TEST(NoticeLayoutTest, ADragStopsAtTheTopOfTheWorkAreaOnly) {
  const qreal top = 875;  // the work area's top edge, y-up
  const struct {
    QPointF origin, delta, expected;
  } rows[] = {
      {{500, 500}, {10, -20}, {510, 480}},         // anywhere inside: follows the pointer
      {{500, 700}, {0, 100}, {500, top - 164}},    // upwards: the top stops at the work area
      {{500, 711}, {0, 1}, {500, 711}},            // exactly at the top
      {{500, 700}, {-5000, 0}, {-4500, 700}},      // no limit to the sides ...
      {{500, 700}, {5000, -5000}, {5500, -4300}},  // ... or downwards
  };
  for (const auto& row : rows)
    EXPECT_EQ(draggedOrigin(row.origin, row.delta, 164, top), row.expected);
}

TEST(NoticeLayoutTest, TheWindowIsDraggedByItsBackgroundWithTheTopClamp) {
  auto fake = std::make_shared<halvex::test::FakeScreens>();
  fake->layouts = {
      halvex::test::screenLayout(1, QRect(0, 0, 1440, 900), true, QRect(0, 25, 1440, 875))};
  ScreenList::instance().setSource(fake);
  {
    HXIncomingNoticeWindow window;
    PlatformWindow* platform = PlatformWindow::of(&window);
    platform->setFrameOrigin(QPointF(600, 500));
    window.show();
    const QPoint grab(200, 80);  // the background right of the name
    QTest::mousePress(&window, Qt::LeftButton, {}, grab);
    EXPECT_TRUE(window.hasValidInitialLocation());
    QMouseEvent move(QEvent::MouseMove, QPointF(grab + QPoint(30, 40)),
                     window.mapToGlobal(QPointF(grab + QPoint(30, 40))), Qt::NoButton,
                     Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &move);
    EXPECT_EQ(platform->frame().topLeft(), QPointF(630, 460));
    // Far up: the top stops at the work area's top, 25 below the screen's.
    const QPointF high = window.mapToGlobal(QPointF(grab)) - QPointF(0, 2000);
    QMouseEvent up(QEvent::MouseMove, window.mapFromGlobal(high), high, Qt::NoButton,
                   Qt::LeftButton, {});
    QCoreApplication::sendEvent(&window, &up);
    EXPECT_EQ(platform->frame().topLeft(), QPointF(630, 875 - 164));
    QTest::mouseRelease(&window, Qt::LeftButton, {}, grab);
    EXPECT_FALSE(window.hasValidInitialLocation());
  }
  ScreenList::instance().setSource(nullptr);
}

TEST(NoticeShapeTest, CornersAreCutAlikeAtAllFourCorners) {
  // How many pixels each of the top rows loses at a corner of radius 6 (pixel centres inside the
  // circle stay); the bottom rows, read upwards, and both sides lose the same.
  const int cutPerRow[] = {4, 2, 1, 1, 0, 0};
  const QSize size(340, 164);
  const QRegion shape = halvex::incoming_notice::roundedShape(size, 6);
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    for (const int y : {row, size.height() - 1 - row}) {
      const int cut = cutPerRow[row];
      EXPECT_FALSE(cut > 0 && shape.contains(QPoint(cut - 1, y))) << "left, y " << y;
      EXPECT_TRUE(shape.contains(QPoint(cut, y))) << "left, y " << y;
      EXPECT_FALSE(cut > 0 && shape.contains(QPoint(size.width() - cut, y))) << "right, y " << y;
      EXPECT_TRUE(shape.contains(QPoint(size.width() - 1 - cut, y))) << "right, y " << y;
    }
  }
  EXPECT_EQ(shape.boundingRect(), QRect(QPoint(0, 0), size));
  EXPECT_TRUE(halvex::incoming_notice::roundedShape(QSize(0, 10), 6).isEmpty());
}
