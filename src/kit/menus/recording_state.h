#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// The recording state bit set the main client reports (key 239) and the content bar sends back
// with its record messages. Never renumber: the numbers travel in messages.
enum HXRecordingState : std::uint64_t {
  HXRecordingStateCloudRunning = 1,
  HXRecordingStateCloudRemote = 2,
  HXRecordingStateCloudIdle = 4,
  HXRecordingStateCloudUnavailable = 8,
  HXRecordingStateLocalRunning = 16,
  HXRecordingStateLocalIdle = 32,
};

// The kinds the recording menu's handler reports. Never renumber.
enum HXRecordingType : std::uint64_t {
  HXRecordingTypeLocal = 0,
  HXRecordingTypeCloud = 1,
};

namespace halvex::kit {

inline constexpr std::uint64_t kRecordingStateAtLoad =
    HXRecordingStateLocalIdle | HXRecordingStateCloudIdle;

// The look of one row of the recording menu.
struct RecordingRowLook {
  // A localisation key; the row shows its text with every "%@" taken out.
  QString textKey;
  bool dimmed = false;  // white at 0.4 instead of white
  bool iconShown = false;
  bool operator==(const RecordingRowLook&) const = default;
};

struct RecordingRowLooks {
  RecordingRowLook local;
  RecordingRowLook cloud;
  bool operator==(const RecordingRowLooks&) const = default;
};

// The rows right after loading: both start texts, no icons.
RecordingRowLooks initialRecordingRows();

// Applies one set of the state to the rows: each bit present, in the order 2, 1, 4, 8, 32, 16,
// sets its row, so a later bit wins where two of one row are set; rows without a bit stay.
RecordingRowLooks recordingRowsForState(std::uint64_t state, const RecordingRowLooks& current);

// The successive values the menu's state takes when it merges a state `s` from the main client
// into `current`: each set is one entry (the row observer runs after each). Bits of a group that
// `s` does not mention stay as they were.
std::vector<std::uint64_t> recordingStateMergeSets(std::uint64_t current, std::uint64_t s);

// The outcome of a click on a row: the successive state values and the handler call, if any.
struct RecordingClick {
  std::vector<std::uint64_t> sets;
  std::optional<RecordingRowLook> rowBefore;  // the look the row takes before the sets
  bool undimRow = false;                      // the row's text turns white before the sets
  std::optional<std::pair<HXRecordingType, bool>> handlerCall;
};

RecordingClick localRecordingClick(std::uint64_t current);
RecordingClick cloudRecordingClick(std::uint64_t current);

// The localisation keys of the menu.
inline constexpr const char* kLocalRecordingKey = "STR_MEETING_LOCAL_RECORDING";
inline constexpr const char* kStopLocalRecordingKey = "STR_MEETING_STOP_LOCAL_RECORDING";
inline constexpr const char* kCloudRecordingKey = "STR_MEETING_CLOUD_RECORDING";
inline constexpr const char* kStopCloudRecordingKey = "STR_MEETING_STOP_CLOUD_RECORDING";
inline constexpr const char* kRemoteCloudRecordingKey = "STR_MEETING_IN_REMOTE_CLOUD_RECORDING";

// The menu's width for its two labels' widths: room for margins and the recording icon.
double recordingMenuFittingWidth(double localLabelWidth, double cloudLabelWidth);

}  // namespace halvex::kit
