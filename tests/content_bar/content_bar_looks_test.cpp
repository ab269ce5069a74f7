#include "content_bar/content_bar_looks.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentBarLooksTest, ParticipantsText) {
  const std::pair<int, const char*> rows[] = {
      {0, "1"}, {1, "1"}, {9999, "9999"}, {10000, "9999+"}, {-3, "-3"}};
  for (auto [count, text] : rows) EXPECT_EQ(participantsText(count), QString(text)) << count;
}

TEST(ContentBarLooksTest, MeetingNumberOffsetCountsUtf16Units) {
  EXPECT_EQ(meetingNumberExtraOffsetX(std::string("1234567890")), 5);
  EXPECT_EQ(meetingNumberExtraOffsetX(std::string("12345678901")), 15);
  // Ten CJK characters are 30 UTF-8 bytes but 10 UTF-16 units.
  EXPECT_EQ(meetingNumberExtraOffsetX(std::string("会议会议会议会议会议")), 5);
  EXPECT_EQ(meetingNumberExtraOffsetX(std::nullopt), 5);
}

TEST(ContentBarLooksTest, MicrophoneLooks) {
  struct Row {
    bool host, muted, hand;
    const char* image;
    const char* caption;
    std::optional<bool> isMuted;
    bool meter;
  } rows[] = {
      {false, true, false, "UnmuteMic", "STR_MEETING_CONTROL_UNMUTE", true, false},
      {false, false, false, "MuteMic", "STR_MEETING_CONTROL_MUTE", false, true},
      {true, true, false, "hands_up", "STR_MEETING_CONTROL_HAND_UP", std::nullopt, false},
      {true, true, true, "hands_cancel", "STR_MEETING_CONTROL_HAND_DOWN", std::nullopt, false},
      {true, false, false, "end_speech", "STR_MEETING_CONTROL_END_SPEAKER", std::nullopt, false},
  };
  for (const Row& r : rows) {
    const MicLook look = micLook(r.host, r.muted, r.hand);
    EXPECT_EQ(look.normalImage, QString(r.image));
    EXPECT_EQ(look.hoverImage, QString(r.image) + "_hover");
    EXPECT_STREQ(look.captionKey, r.caption);
    EXPECT_EQ(look.isMuted, r.isMuted);
    EXPECT_EQ(look.hasMuteState, !r.host);
    EXPECT_EQ(look.levelMeterShown, r.meter);
  }
}

TEST(ContentBarLooksTest, UnreadBadges) {
  auto b = unreadBadges(false, 100, false);
  EXPECT_EQ(b.text, QString::fromUtf8("···"));
  EXPECT_EQ(b.moreWidth, 26);
  EXPECT_EQ(b.chatWidth, 26);
  b = unreadBadges(false, 9, false);
  EXPECT_EQ(b.text, "9");
  EXPECT_EQ(b.moreWidth, 18);
  EXPECT_EQ(b.chatWidth, 16);
  b = unreadBadges(false, 0, false);
  EXPECT_EQ(b.moreWidth, 0);
  EXPECT_EQ(b.chatWidth, 0);
  b = unreadBadges(true, 40, false);
  EXPECT_TRUE(b.text.isEmpty());
  EXPECT_EQ(b.chatWidth, 0);
  EXPECT_TRUE(unreadBadges(false, 3, true).moreWidthKept);
}

TEST(ContentBarLooksTest, NetworkLevels) {
  EXPECT_EQ(networkIconLevel(0), 4);
  EXPECT_EQ(networkIconLevel(7), 4);
  EXPECT_EQ(networkIconLevel(2), 2);
  EXPECT_EQ(networkIconName(1), "contentbar_net_1");
  EXPECT_STREQ(networkTipKey(2), "STR_MEETING_NETWORK_LEVEL_BAD_DESC");
  EXPECT_STREQ(networkTipKey(3), "STR_MEETING_NETWORK_LEVEL_NORMAL_DESC");
}

}  // namespace
