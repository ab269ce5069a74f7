#include "kit/menus/recording_state.h"

#include <algorithm>
#include <cmath>

namespace halvex::kit {

namespace {

constexpr std::uint64_t kCloudBits[] = {HXRecordingStateCloudRunning, HXRecordingStateCloudRemote,
                                        HXRecordingStateCloudIdle,
                                        HXRecordingStateCloudUnavailable};

bool has(std::uint64_t state, std::uint64_t bit) { return (state & bit) != 0; }

RecordingRowLook row(const char* key, bool dimmed, bool icon) {
  return RecordingRowLook{QString::fromLatin1(key), dimmed, icon};
}

}  // namespace

RecordingRowLooks initialRecordingRows() {
  return {row(kLocalRecordingKey, false, false), row(kCloudRecordingKey, false, false)};
}

RecordingRowLooks recordingRowsForState(std::uint64_t v, const RecordingRowLooks& current) {
  RecordingRowLooks rows = current;
  if (has(v, HXRecordingStateCloudRemote)) rows.cloud = row(kRemoteCloudRecordingKey, true, false);
  if (has(v, HXRecordingStateCloudRunning)) rows.cloud = row(kStopCloudRecordingKey, false, true);
  if (has(v, HXRecordingStateCloudIdle)) rows.cloud = row(kCloudRecordingKey, false, false);
  if (has(v, HXRecordingStateCloudUnavailable)) rows.cloud = row(kCloudRecordingKey, true, false);
  if (has(v, HXRecordingStateLocalIdle)) rows.local = row(kLocalRecordingKey, false, false);
  if (has(v, HXRecordingStateLocalRunning)) rows.local = row(kStopLocalRecordingKey, false, true);
  return rows;
}

std::vector<std::uint64_t> recordingStateMergeSets(std::uint64_t current, std::uint64_t s) {
  std::vector<std::uint64_t> sets;
  for (std::uint64_t bit : kCloudBits) {
    if (!has(s, bit)) continue;
    for (std::uint64_t other : kCloudBits) {
      if (other == bit || !has(current, other)) continue;
      current &= ~other;
      sets.push_back(current);
    }
  }
  if (has(s, HXRecordingStateLocalIdle) && has(current, HXRecordingStateLocalRunning)) {
    current &= ~std::uint64_t{HXRecordingStateLocalRunning};
    sets.push_back(current);
  }
  if (has(s, HXRecordingStateLocalRunning) && has(current, HXRecordingStateLocalIdle)) {
    current &= ~std::uint64_t{HXRecordingStateLocalIdle};
    sets.push_back(current);
  }
  sets.push_back(current | s);
  return sets;
}

RecordingClick localRecordingClick(std::uint64_t current) {
  RecordingClick click;
  if (has(current, HXRecordingStateLocalIdle)) {
    click.rowBefore = row(kStopLocalRecordingKey, false, true);
    current &= ~std::uint64_t{HXRecordingStateLocalIdle};
    click.sets.push_back(current);
    click.sets.push_back(current | HXRecordingStateLocalRunning);
    click.handlerCall = {{HXRecordingTypeLocal, true}};
  } else if (has(current, HXRecordingStateLocalRunning)) {
    click.rowBefore = row(kLocalRecordingKey, false, false);
    current &= ~std::uint64_t{HXRecordingStateLocalRunning};
    click.sets.push_back(current);
    click.sets.push_back(current | HXRecordingStateLocalIdle);
    click.handlerCall = {{HXRecordingTypeLocal, false}};
  }
  return click;
}

RecordingClick cloudRecordingClick(std::uint64_t current) {
  RecordingClick click;
  // Someone else records, or cloud recording is unavailable: the row is inert.
  if (has(current, HXRecordingStateCloudRemote) || has(current, HXRecordingStateCloudUnavailable))
    return click;
  click.undimRow = true;
  if (has(current, HXRecordingStateCloudIdle)) {
    click.rowBefore = row(kStopCloudRecordingKey, false, true);
    current &= ~std::uint64_t{HXRecordingStateCloudIdle};
    click.sets.push_back(current);
    click.sets.push_back(current | HXRecordingStateCloudRunning);
    click.handlerCall = {{HXRecordingTypeCloud, true}};
  } else if (has(current, HXRecordingStateCloudRunning)) {
    click.rowBefore = row(kCloudRecordingKey, false, false);
    current &= ~std::uint64_t{HXRecordingStateCloudRunning};
    click.sets.push_back(current);
    click.sets.push_back(current | HXRecordingStateCloudIdle);
    click.handlerCall = {{HXRecordingTypeCloud, false}};
  }
  return click;
}

double recordingMenuFittingWidth(double localLabelWidth, double cloudLabelWidth) {
  // Left margin 16, label, 4, icon 16, right margin 12.
  return std::ceil(std::max(localLabelWidth, cloudLabelWidth)) + 16 + 4 + 16 + 12;
}

}  // namespace halvex::kit
