#pragma once

#include <cstdint>

// The codes of the action message. They travel on the wire: never renumber them.
// Plain enums on purpose: the names are used unqualified throughout, as the main client does.

// "ActionTarget": which part of this process a message is for (in) or concerns (out).
enum HXActionTarget : std::int64_t {
  HXActionTargetApp = 1,
  HXActionTargetContentBar = 2,
  HXActionTargetAnnotationBar = 3,
  HXActionTargetShareSelect = 4,
  HXActionTargetLittleWindow = 5,
  HXActionTargetIncomingNotice = 6,
  HXActionTargetIM = 7,
  HXActionTargetScreenCapture = 8,
};

// "ActionType": what to do or what happened. A type means the same for every target.
enum HXActionType : std::int64_t {
  HXActionTypeShow = 10,
  HXActionTypeHide = 11,
  HXActionTypeClosePort = 12,
  HXActionTypeValue = 13,
  HXActionTypeQuery = 14,
  HXActionTypeObserveApp = 15,
  HXActionTypeProcessId = 16,
  HXActionTypeContentBarFrame = 17,
  HXActionTypeConfig = 18,
  HXActionTypeMultiLayout = 20,
  HXActionTypeStrokeOut = 22,
  HXActionTypeAnnotationReset = 23,
  HXActionTypeCoverReserved = 24,
  HXActionTypeCoverClear = 25,
  HXActionTypeStrokeIn = 26,
  HXActionTypeRect = 27,
  HXActionTypeMousePassThrough = 28,
  HXActionTypeStopShare = 29,
  HXActionTypePauseShare = 30,
  HXActionTypeResumeShare = 31,
  HXActionTypeManageMeeting = 32,
  HXActionTypeShareScreen = 33,
  HXActionTypeCloudRecord = 34,
  HXActionTypeLocalRecord = 35,
  HXActionTypeSettings = 36,
  HXActionTypeKeyboard = 37,
  HXActionTypeInviteLink = 38,
  HXActionTypeHangUp = 39,
  HXActionTypeAdjustVolume = 40,
  HXActionTypeSpeaker = 41,
  HXActionTypeCamera = 42,
  HXActionTypeMic = 43,
  HXActionTypeAnnotation = 45,
  HXActionTypeShareSelected = 46,
  HXActionTypeStopReceiving = 48,
  HXActionTypeLittleWindowExit = 49,
  HXActionTypeAnnotationSave = 50,
  HXActionTypeCallHandled = 51,
  HXActionTypeLog = 59,
  HXActionTypeLogPath = 60,
  HXActionTypeSensitivePrompt = 61,
  HXActionTypeActivateApp = 62,
};

// "ActionKey": which value a keyed message (types 13 and 14) carries or asks for.
enum HXActionKey : std::int64_t {
  HXActionKeyParticipantsNumber = 200,
  HXActionKeyManageMeetingButton = 201,
  HXActionKeyUsageModel = 202,
  HXActionKeyMeetingNumber = 203,
  HXActionKeyContentOnlyMode = 204,
  HXActionKeyRecordStatus = 206,
  HXActionKeyMicLevel = 208,
  HXActionKeyMicStatus = 209,
  HXActionKeyInviteButton = 211,
  HXActionKeyCameraRunning = 212,
  HXActionKeyCameraDisabled = 213,
  HXActionKeyShareStatus = 214,
  HXActionKeyShowAnnotationButton = 215,
  HXActionKeyAnnotationEnabled = 216,
  HXActionKeyAnnotationStopped = 217,
  HXActionKeySourcesDisabled = 218,
  HXActionKeyMainAppName = 219,
  HXActionKeySelectedSource = 220,
  HXActionKeyAudioCapture = 221,
  HXActionKeyOthersAnnotate = 222,
  HXActionKeyLocalView = 223,
  HXActionKeyVideoInfo = 224,
  HXActionKeyOnHold = 225,
  HXActionKeyAnnotationTool = 227,
  HXActionKeyAnnotationTarget = 228,
  HXActionKeyToolbarHover = 229,
  HXActionKeySpeakerMuted = 230,
  HXActionKeyNetworkLevel = 232,
  HXActionKeyEncryptType = 233,
  HXActionKeyCoverWindowNumber = 234,
  HXActionKeyCallHandle = 235,
  HXActionKeyCallAvatar = 236,
  HXActionKeyIncomingCall = 237,
  HXActionKeyRecordingState = 239,
  HXActionKeyLocalRecordingEnabled = 240,
  HXActionKeyScreenRecordPermission = 241,
};

// Member names of the action message.
inline constexpr const char* kActionTarget = "ActionTarget";
inline constexpr const char* kActionType = "ActionType";
inline constexpr const char* kActionKey = "ActionKey";
inline constexpr const char* kActionValue = "ActionValue";
inline constexpr const char* kIsOnBangsScreen = "isOnBangsScreen";
