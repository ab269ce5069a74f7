#include "kit/menus/hx_recording_selection_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>
#include <utility>
#include <vector>

#include "kit/menus/hx_network_tips_view.h"

using namespace halvex::kit;

namespace {

using Change = std::pair<quint64, quint64>;  // new, old

struct Menu {
  std::unique_ptr<HXRecordingSelectionView> view{HXRecordingSelectionView::loadFromNib()};
  std::vector<Change> changes;
  std::vector<std::pair<std::uint64_t, bool>> handled;
  Menu() {
    QObject::connect(view.get(), &HXRecordingSelectionView::currentRecordingStateChanged,
                     [this](quint64 now, quint64 old) {
                       // The menu's own rows have followed each set before it is announced.
                       EXPECT_EQ(view->rowLooks(), recordingRowsForState(now, view->rowLooks()));
                       changes.emplace_back(now, old);
                     });
    view->setOperationHandler(
        [this](std::uint64_t type, bool start) { handled.emplace_back(type, start); });
  }
};

}  // namespace

TEST(RecordingSelectionViewTest, LoadsIdleWithBothStartTexts) {
  Menu menu;
  EXPECT_EQ(menu.view->currentRecordingState(), 36u);
  EXPECT_EQ(menu.view->rowLooks(), initialRecordingRows());
  EXPECT_FALSE(menu.view->rowLooks().local.iconShown);
  // The start texts lose their placeholder.
  EXPECT_FALSE(menu.view->localRecordingLabel()->text().contains(QStringLiteral("%@")));
  EXPECT_FALSE(menu.view->localRecordingLabel()->text().isEmpty());
  // As wide as the widest label needs.
  EXPECT_EQ(menu.view->width(), int(menu.view->_getContentViewFittingWidth()));
}

TEST(RecordingSelectionViewTest, EverySetIsAnnouncedInOrder) {
  Menu menu;
  menu.view->setupRecordingState(2);
  EXPECT_EQ(menu.changes, (std::vector<Change>{{32, 36}, {34, 32}}));
  EXPECT_EQ(menu.view->rowLooks().cloud, (RecordingRowLook{kRemoteCloudRecordingKey, true, false}));
  EXPECT_EQ(menu.view->rowLooks().local, (RecordingRowLook{kLocalRecordingKey, false, false}));

  menu.changes.clear();
  menu.view->setCurrentRecordingState(34);  // the same value: still a set
  EXPECT_EQ(menu.changes, (std::vector<Change>{{34, 34}}));
}

TEST(RecordingSelectionViewTest, RowClicksToggleAndReport) {
  Menu menu;
  menu.view->_localRecordingDidClicked();
  EXPECT_EQ(menu.view->currentRecordingState(), 20u);
  EXPECT_EQ(menu.changes, (std::vector<Change>{{4, 36}, {20, 4}}));
  EXPECT_TRUE(menu.view->rowLooks().local.iconShown);
  menu.view->_localRecordingDidClicked();
  EXPECT_EQ(menu.view->currentRecordingState(), 36u);
  EXPECT_FALSE(menu.view->rowLooks().local.iconShown);

  menu.view->_cloudRecordingDidClicked();
  EXPECT_EQ(menu.view->currentRecordingState(), 33u);
  EXPECT_EQ(menu.handled,
            (std::vector<std::pair<std::uint64_t, bool>>{{HXRecordingTypeLocal, true},
                                                         {HXRecordingTypeLocal, false},
                                                         {HXRecordingTypeCloud, true}}));

  // Someone else records in the cloud: the cloud row is inert.
  menu.view->setupRecordingState(2);
  menu.handled.clear();
  menu.view->_cloudRecordingDidClicked();
  EXPECT_TRUE(menu.handled.empty());
  EXPECT_EQ(menu.view->currentRecordingState(), 34u);
}

TEST(RecordingSelectionViewTest, APressAndReleaseOnARowIsAClick) {
  Menu menu;
  menu.view->show();
  auto* row = menu.view->childAt(10, 10);
  ASSERT_NE(row, nullptr);
  QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(menu.view->currentRecordingState(), 20u);
}

TEST(NetworkTipsViewTest, BubbleHasAnArrowUpNearItsLeftEdge) {
  const QPainterPath bubble = HXNetworkTipsView::bubbleOutline(QSizeF(100, 40));
  EXPECT_TRUE(bubble.contains(QPointF(16, 2)));       // inside the arrow, near its tip
  EXPECT_FALSE(bubble.contains(QPointF(50, 4)));      // the band beside the arrow is empty
  EXPECT_TRUE(bubble.contains(QPointF(50, 20)));      // the body
  EXPECT_FALSE(bubble.contains(QPointF(0.5, 39.5)));  // a rounded corner

  HXNetworkTipsView tip;
  tip.setLevelDescription(QStringLiteral("网络状况良好"));
  EXPECT_EQ(tip.getLevelText(), QStringLiteral("网络状况良好"));
}
