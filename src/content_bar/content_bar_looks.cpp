#include "content_bar/content_bar_looks.h"

QString participantsText(std::int32_t count) {
  if (count == 0) return QStringLiteral("1");
  if (count > 9999) return QStringLiteral("9999+");
  return QString::number(count);
}

double meetingNumberExtraOffsetX(const std::optional<std::string>& meetingNumber) {
  if (!meetingNumber) return 5;
  // Counted in UTF-16 units, as the main client's texts are measured.
  return QString::fromStdString(*meetingNumber).size() > 10 ? 15 : 5;
}

MicLook micLook(bool hostControlled, bool muted, bool handUp) {
  MicLook look;
  if (!hostControlled) {
    look.hasMuteState = true;
    look.isMuted = muted;
    look.normalImage = muted ? "UnmuteMic" : "MuteMic";
    look.captionKey = muted ? "STR_MEETING_CONTROL_UNMUTE" : "STR_MEETING_CONTROL_MUTE";
    look.levelMeterShown = !muted;
  } else if (!muted) {
    look.normalImage = "end_speech";
    look.captionKey = "STR_MEETING_CONTROL_END_SPEAKER";
  } else if (handUp) {
    look.normalImage = "hands_cancel";
    look.captionKey = "STR_MEETING_CONTROL_HAND_DOWN";
  } else {
    look.normalImage = "hands_up";
    look.captionKey = "STR_MEETING_CONTROL_HAND_UP";
  }
  look.hoverImage = look.normalImage + "_hover";
  return look;
}

UnreadBadges unreadBadges(bool chatShown, std::uint64_t unread, bool menuOpen) {
  UnreadBadges badges;
  if (chatShown) return badges;  // both hidden by width, texts kept
  badges.text = unread <= 99 ? QString::number(unread) : QStringLiteral("\u00B7\u00B7\u00B7");
  if (unread >= 10) {
    badges.moreWidth = 26;
    badges.chatWidth = 26;
  } else if (unread >= 1) {
    badges.moreWidth = 18;
    badges.chatWidth = 16;
  }
  badges.moreWidthKept = menuOpen;
  return badges;
}

int networkIconLevel(std::int32_t level) { return level >= 1 && level <= 4 ? level : 4; }

QString networkIconName(int level) { return QStringLiteral("contentbar_net_%1").arg(level); }

const char* networkTipKey(int iconLevel) {
  return iconLevel <= 2 ? "STR_MEETING_NETWORK_LEVEL_BAD_DESC"
                        : "STR_MEETING_NETWORK_LEVEL_NORMAL_DESC";
}

RecordLook recordLook(bool recordingByMyself, bool localRecordingRunning) {
  if (recordingByMyself || localRecordingRunning)
    return {"StopRecord", "StopRecord_hover", "STR_MEETING_CONTROL_RECORD_END"};
  return {"StartRecord", "StartRecord_hover", "STR_MEETING_CONTROL_RECORD"};
}
