#include "kit/menus/recording_state.h"

#include <gtest/gtest.h>

using namespace halvex::kit;
using Sets = std::vector<std::uint64_t>;

TEST(RecordingStateTest, MergeSetsTable) {
  const struct {
    std::uint64_t current, s;
    Sets sets;
  } rows[] = {
      {36, 2, {32, 34}},      // the idle cloud bit goes, then the remote one comes
      {36, 16, {4, 20}},      // local idle cleared, then running
      {17, 16, {17}},         // cloud bit 1 kept; nothing to clear
      {20, 32, {4, 36}},      // local running cleared, then idle
      {33, 4, {32, 36}},      // cloud running cleared
      {38, 8, {36, 32, 40}},  // every other cloud bit cleared in the order 1, 2, 4, one set each
      {36, 0, {36}},          // nothing mentioned: one set, same value
      {36, 48, {4, 52}},      // both local bits: 16 is cleared first, then 32
  };
  for (const auto& row : rows)
    EXPECT_EQ(recordingStateMergeSets(row.current, row.s), row.sets)
        << row.current << " + " << row.s;
}

TEST(RecordingStateTest, RowsFollowEachSetInOrder) {
  RecordingRowLooks rows = initialRecordingRows();
  EXPECT_EQ(rows.local.textKey, kLocalRecordingKey);
  EXPECT_EQ(rows.cloud.textKey, kCloudRecordingKey);
  EXPECT_FALSE(rows.local.iconShown || rows.cloud.iconShown);

  // 2 merged into 36: the cloud row dims with the remote text; the local row is untouched.
  for (std::uint64_t v : recordingStateMergeSets(36, 2)) rows = recordingRowsForState(v, rows);
  EXPECT_EQ(rows.cloud, (RecordingRowLook{kRemoteCloudRecordingKey, true, false}));
  EXPECT_EQ(rows.local, (RecordingRowLook{kLocalRecordingKey, false, false}));

  // Where two bits of one row are set the later step wins: 4 over 1, 16 over 32.
  rows = recordingRowsForState(1 | 4 | 16 | 32, initialRecordingRows());
  EXPECT_EQ(rows.cloud, (RecordingRowLook{kCloudRecordingKey, false, false}));
  EXPECT_EQ(rows.local, (RecordingRowLook{kStopLocalRecordingKey, false, true}));
  rows = recordingRowsForState(8, rows);
  EXPECT_EQ(rows.cloud, (RecordingRowLook{kCloudRecordingKey, true, false}));
  EXPECT_EQ(rows.local, (RecordingRowLook{kStopLocalRecordingKey, false, true}));  // untouched
}

TEST(RecordingStateTest, Clicks) {
  RecordingClick local = localRecordingClick(36);
  EXPECT_EQ(local.sets, (Sets{4, 20}));
  ASSERT_TRUE(local.handlerCall);
  EXPECT_EQ(*local.handlerCall, std::make_pair(HXRecordingTypeLocal, true));
  local = localRecordingClick(20);
  EXPECT_EQ(local.sets, (Sets{4, 36}));
  EXPECT_EQ(*local.handlerCall, std::make_pair(HXRecordingTypeLocal, false));
  EXPECT_FALSE(localRecordingClick(4).handlerCall);

  const RecordingClick cloud = cloudRecordingClick(36);
  EXPECT_EQ(cloud.sets, (Sets{32, 33}));
  EXPECT_EQ(*cloud.handlerCall, std::make_pair(HXRecordingTypeCloud, true));
  EXPECT_EQ(cloudRecordingClick(33).sets, (Sets{32, 36}));
  for (std::uint64_t inert : {34u, 40u, 42u}) {
    const RecordingClick none = cloudRecordingClick(inert);
    EXPECT_TRUE(none.sets.empty());
    EXPECT_FALSE(none.handlerCall);
    EXPECT_FALSE(none.undimRow);
  }
}

TEST(RecordingStateTest, FittingWidth) {
  EXPECT_DOUBLE_EQ(recordingMenuFittingWidth(100.2, 80), 149);
  EXPECT_DOUBLE_EQ(recordingMenuFittingWidth(0, 0), 48);
}
