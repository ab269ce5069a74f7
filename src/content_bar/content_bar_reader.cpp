#include "content_bar/content_bar_reader.h"

#include <variant>

#include "shell/message/action_codes.h"
#include "shell/message/forms/content_bar_forms.h"
#include "shell/message/forms/mic_status.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

namespace {

using namespace halvex::message;

// Keys whose value is one integer or truth value: anything but a scalar leaves them unread.
bool scalarKey(std::int64_t key) {
  switch (key) {
    case HXActionKeyParticipantsNumber:
    case HXActionKeyUsageModel:
    case HXActionKeyMicLevel:
    case HXActionKeyInviteButton:
    case HXActionKeyCameraRunning:
    case HXActionKeyCameraDisabled:
    case HXActionKeyShareStatus:
    case HXActionKeyShowAnnotationButton:
    case HXActionKeyAnnotationEnabled:
    case HXActionKeyAnnotationStopped:
    case HXActionKeyNetworkLevel:
    case HXActionKeyRecordingState:
    case HXActionKeyLocalRecordingEnabled:
      return true;
    default:
      return false;
  }
}

void applyRecordStatus(const JsonValue* value, ContentBarState& state, ContentBarRefresh& refresh) {
  const auto read = readRecordStatus(value);
  if (!read) return;
  if (const auto* status = std::get_if<RecordStatus>(&*read)) {
    state.isRecordingByMyself = status->recordingByMyself;
    state.recordBtnDisabled = status->recordButtonDisabled;
    refresh.refreshRecordBtn();
  } else if (const auto* paused = std::get_if<RecordPaused>(&*read)) {
    refresh._updateRecordControlState(paused->paused);
  } else {
    refresh._updateRecordControlRequestState(true);
  }
}

void applyValue(std::int64_t key, const JsonValue* value, ContentBarState& state,
                ContentBarRefresh& refresh) {
  if (scalarKey(key) && !isScalar(value)) return;
  switch (key) {
    case HXActionKeyParticipantsNumber:
      state.participantsNumber = readInt32(value);
      refresh.refreshParticipantsNumber();
      break;
    case HXActionKeyManageMeetingButton:
      if (const auto button = readManageMeetingButton(value)) {
        state.meetingManageBtnEnabled = button->enabled;
        state.meetingManageBtnTitle = button->title;
        refresh.refreshManageMeetingBtn();
      }
      break;
    case HXActionKeyUsageModel: {
      const std::uint64_t v = readUnsigned(value);
      refresh.setAnnotationBtnEnabled(v == HXUsageModelWhiteboard ? true
                                                                  : state.contentAnnotationEnable);
      state.usageModel = (v == 1 || v == 2) ? v : 0;
      if (v == HXUsageModelWhiteboard) refresh._updateAnnotationBtn(true);
      refresh._updateShareStatus(2);
      break;
    }
    case HXActionKeyMeetingNumber:
      if (const std::string* number = stringRef(value)) {
        state.meetingNumber = *number;
        refresh.refreshMeetingNumberView();
        refresh.refreshInviteLinkBtn();
      }
      break;
    case HXActionKeyContentOnlyMode:
      if (const auto mode = readContentOnlyMode(value)) {
        state.isContentOnlyMode = mode->contentOnly;
        state.isHardTerminal = mode->hardTerminal;
        refresh.refreshContentOnly();
        refresh._updateAnnotationBtn(state.bShowdAnnotationBtn);
        if (state.isContentOnlyMode) refresh.stopVolumePoll();
      }
      break;
    case HXActionKeyRecordStatus:
      applyRecordStatus(value, state, refresh);
      break;
    case HXActionKeyMicLevel:
      refresh._updateVolumeViewValue(readFloat(value));
      break;
    case HXActionKeyMicStatus:
      if (const auto status = readMicStatus(value)) {
        // Stored before the refresh, which reads them.
        state.bMicrophoneMuted = status->microphoneMuted;
        state.isAllowSpacebuttonUnmute = status->spaceUnmuteAllowed;
        state.muteIsDisabled = status->muteDisabled;
        state.isHandupNow = status->handUp;
        refresh.refreshMuteMicBtn();
      }
      break;
    case HXActionKeyInviteButton:
      refresh.showInviteCallBtn(readBool(value));
      break;
    case HXActionKeyCameraRunning:
      state.bVideoCaputreRunning = readBool(value);
      refresh.refreshCameraBtn();
      break;
    case HXActionKeyCameraDisabled:
      state.disableCamera = readBool(value);
      refresh.refreshCameraBtn();
      break;
    case HXActionKeyShareStatus:
      refresh._updateShareStatus(readInt32(value));
      break;
    case HXActionKeyShowAnnotationButton:
      state.bShowdAnnotationBtn = readBool(value);
      refresh._updateAnnotationBtn(state.bShowdAnnotationBtn);
      break;
    case HXActionKeyAnnotationEnabled:
      state.contentAnnotationEnable = readBool(value);
      refresh.setAnnotationBtnEnabled(
          state.usageModel == HXUsageModelWhiteboard ? true : state.contentAnnotationEnable);
      break;
    case HXActionKeyAnnotationStopped: {
      const bool stopped = readBool(value);
      state.bAnnotating = !stopped;
      if (stopped)
        refresh._updateShareStatus(state.currentShareStatus);
      else
        refresh.applyAnnotationStoppedLayout();
      break;
    }
    case HXActionKeyNetworkLevel:
      refresh._refreshNetworkLevel(readInt32(value));
      break;
    case HXActionKeyEncryptType:
      if (const std::string* text = stringRef(value)) refresh._refreshEncryptType(*text);
      break;
    case HXActionKeyRecordingState:
      // A 32-bit integer widened to the bit set: a negative value keeps its bits.
      refresh._refreshRecordingState(
          static_cast<std::uint64_t>(static_cast<std::uint32_t>(readInt32(value))));
      break;
    case HXActionKeyLocalRecordingEnabled:
      state.isLocalRecordingEnabled = readBool(value);
      if (state.isLocalRecordingEnabled) refresh._showOrHideRecordingSelectionView(false);
      break;
    default:
      break;
  }
}

}  // namespace

void applyContentBarMessage(const JsonValue& message, ContentBarState& state,
                            ContentBarRefresh& refresh) {
  if (readInt64(member(message, "ActionTarget")) != HXActionTargetContentBar) return;
  const std::int64_t type = readInt64(member(message, "ActionType"));
  if (type == HXActionTypeValue) {
    applyValue(readInt64(member(message, "ActionKey")), member(message, "ActionValue"), state,
               refresh);
  } else if (type == HXActionTypeSensitivePrompt) {
    refresh.promptSharingWarning();
  }
}
