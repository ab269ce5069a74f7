#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>

// The small rules that turn the bar's state into what its controls show, as plain functions.

// The participants label: "1" for 0 (the user is there), "9999+" above 9999, else the count.
QString participantsText(std::int32_t count);

// The meeting-number tab's extra text margin: 15 for a number longer than 10 UTF-16 units, else 5.
double meetingNumberExtraOffsetX(const std::optional<std::string>& meetingNumber);

// The microphone button's look for the host-control, muted and hand flags.
struct MicLook {
  bool hasMuteState = false;
  QString normalImage;
  QString hoverImage;
  const char* captionKey = "";
  std::optional<bool> isMuted;  // nullopt: left as it is
  bool levelMeterShown = false;
};
MicLook micLook(bool hostControlled, bool muted, bool handUp);

// The unread badges: texts and widths of the more-button badge and the chat-row badge.
struct UnreadBadges {
  QString text;  // empty when the texts are left as they are
  double moreWidth = 0;
  double chatWidth = 0;
  bool moreWidthKept = false;  // the menu is open: the more badge keeps its last width
};
UnreadBadges unreadBadges(bool chatShown, std::uint64_t unread, bool menuOpen);

// The network icon for a level: 1 to 4, any other value the best (4).
int networkIconLevel(std::int32_t level);
QString networkIconName(int level);
// The tip key for the icon shown: levels 1 and 2 are bad.
const char* networkTipKey(int iconLevel);

// The record button: stop look while a recording of this user runs.
struct RecordLook {
  QString normalImage;
  QString hoverImage;
  const char* titleKey = "";
};
RecordLook recordLook(bool recordingByMyself, bool localRecordingRunning);
