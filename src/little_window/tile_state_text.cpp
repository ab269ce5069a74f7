#include "little_window/tile_state_text.h"

namespace halvex::little_window {

const char* stateTextKey(std::int32_t layoutState, std::int32_t muteReason, bool isContent) {
  switch (layoutState) {
    case 3:
      return "STR_MEETING_VIDEOVIEW_REQUEST_VIDEO";
    case 2:
      switch (muteReason) {
        case 1:
          return "STR_MEETING_VIDEOVIEW_STOP_VIDEO_BAD";
        case 2:
          return "STR_MEETING_VIDEOVIEW_STOP_VIDEO_NOT_OPEN";
        case 3:
          return "STR_MEETING_VIDEOVIEW_STOP_VIDEO_BY_HOSTER";
        case 4:
          return "STR_MEETING_VIDEOVIEW_STOP_VIDEO_BUSY";
        case 5:
          return "STR_MEETING_VIDEOVIEW_ANSWERING_PHONE_CALL";
        default:
          return "STR_MEETING_VIDEOVIEW_STOP_VIDEO";
      }
    case 11:
      return "STR_MEETING_VIDEOVIEW_NO_CPU_RESOURCE";
    case 7:
    case 9:
      return "STR_MEETING_VIDEOVIEW_AUDIOING";
    case 8:
      return isContent ? "STR_MEETING_VIDEOVIEW_SHARING_AUDIO_FILE"
                       : "STR_MEETING_VIDEOVIEW_AUDIOING";
    default:
      return "STR_MEETING_VIDEOVIEW_STOP_VIDEO";
  }
}

}  // namespace halvex::little_window
