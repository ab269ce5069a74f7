#pragma once

#include <cstdint>
#include <string>

#include "content_bar/content_bar_state.h"
#include "shell/message/json_value_fwd.h"

// What the reader asks of the bar after it stored a value: the refreshes of the controls. The
// controller implements them; tests record the calls.
class ContentBarRefresh {
 public:
  virtual void refreshParticipantsNumber() = 0;
  virtual void refreshManageMeetingBtn() = 0;
  // The annotation button's own enabled flag.
  virtual void setAnnotationBtnEnabled(bool enabled) = 0;
  virtual void _updateAnnotationBtn(bool shown) = 0;
  virtual void _updateShareStatus(std::int32_t status) = 0;
  virtual void refreshMeetingNumberView() = 0;
  virtual void refreshInviteLinkBtn() = 0;
  virtual void refreshContentOnly() = 0;
  // Stops the microphone-level poll when it runs.
  virtual void stopVolumePoll() = 0;
  virtual void refreshRecordBtn() = 0;
  virtual void _updateRecordControlState(bool paused) = 0;
  virtual void _updateRecordControlRequestState(bool pending) = 0;
  virtual void _updateVolumeViewValue(double level) = 0;
  virtual void refreshMuteMicBtn() = 0;
  virtual void showInviteCallBtn(bool shown) = 0;
  virtual void refreshCameraBtn() = 0;
  // Annotation stopped (217 false): the status area's whiteboard-like layout.
  virtual void applyAnnotationStoppedLayout() = 0;
  virtual void _refreshNetworkLevel(std::int32_t level) = 0;
  virtual void _refreshEncryptType(const std::string& text) = 0;
  virtual void _refreshRecordingState(std::uint64_t state) = 0;
  virtual void _showOrHideRecordingSelectionView(bool show) = 0;
  // Message 61: the sharing warning, run modally; returns when it closes.
  virtual void promptSharingWarning() = 0;

 protected:
  ~ContentBarRefresh() = default;
};

// Applies one message for target 2 (other than show and hide) to the state and asks for the
// refreshes it calls for. Values of the wrong form leave the message without effect.
void applyContentBarMessage(const JsonValue& message, ContentBarState& state,
                            ContentBarRefresh& refresh);
