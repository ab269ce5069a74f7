#pragma once

#include <cstddef>
#include <cstdint>

// Byte layout of the shared-memory video area that the main client writes (docs/video-area.md).
// Every field is little-endian; doubles are IEEE 754 binary64. These numbers are the wire format
// between two processes: never change one without the main client.
namespace halvex::platform::video_area {

inline constexpr int kKey = 1234;                     // 0x4D2
inline constexpr std::size_t kSegmentSize = 4194304;  // 4 MiB
inline constexpr int kSlotCount = 4;

inline constexpr std::size_t kVideoCount = 0;             // int32
inline constexpr std::size_t kFrameSeq = 4;               // uint32[4]
inline constexpr std::size_t kWidth = 24;                 // double[4]
inline constexpr std::size_t kHeight = 56;                // double[4]
inline constexpr std::size_t kRotation = 88;              // int32[4]
inline constexpr std::size_t kFrame0 = 104;               // I420 bytes of slot 0
inline constexpr std::size_t kFrame1 = 1400104;           // slot 1
inline constexpr std::size_t kFrame2 = 2800104;           // slot 2
inline constexpr std::size_t kFrame3 = 3150104;           // slot 3
inline constexpr std::size_t kLargeFrameBytes = 1400000;  // slots 0 and 1
inline constexpr std::size_t kSmallFrameBytes = 350000;   // slots 2 and 3
inline constexpr std::size_t kVideoLength = 3500104;      // int32[4]
inline constexpr std::size_t kMuteReason = 3500120;       // int32[4]
inline constexpr std::size_t kVideoName = 3500136;        // 128 bytes [4]
inline constexpr std::size_t kNameBytes = 128;
inline constexpr std::size_t kVideoNameLength = 3500648;  // int32[4]
inline constexpr std::size_t kLayoutState = 3500664;      // int32[4]
inline constexpr std::size_t kSizeValid = 3500680;        // uint8[4]
inline constexpr std::size_t kIsLocal = 3500684;          // uint8[4]
inline constexpr std::size_t kLocalMirrored = 3500688;    // uint8
inline constexpr std::size_t kIsAudioMute = 3500689;      // uint8[4]
inline constexpr std::size_t kIsContent = 3500693;        // uint8[4]
inline constexpr std::size_t kIsActiveSpeaker = 3500697;  // uint8[4]
inline constexpr std::size_t kNetworkLevel = 3500704;     // int32[4]
// One past the last byte of the last field: a segment shorter than this is refused.
inline constexpr std::size_t kAreaEnd = 3500720;

inline constexpr std::size_t kFrameOffset[kSlotCount] = {kFrame0, kFrame1, kFrame2, kFrame3};
inline constexpr std::size_t kMaxFrameBytes[kSlotCount] = {kLargeFrameBytes, kLargeFrameBytes,
                                                           kSmallFrameBytes, kSmallFrameBytes};

// The table's fields follow one another without overlap; checked here so a typo cannot compile.
static_assert(kFrameSeq == kVideoCount + 4);
static_assert(kWidth == kFrameSeq + 4 * kSlotCount + 4);  // 4 reserved bytes
static_assert(kHeight == kWidth + 8 * kSlotCount);
static_assert(kRotation == kHeight + 8 * kSlotCount);
static_assert(kFrame0 == kRotation + 4 * kSlotCount);
static_assert(kFrame1 == kFrame0 + kLargeFrameBytes);
static_assert(kFrame2 == kFrame1 + kLargeFrameBytes);
static_assert(kFrame3 == kFrame2 + kSmallFrameBytes);
static_assert(kVideoLength == kFrame3 + kSmallFrameBytes);
static_assert(kMuteReason == kVideoLength + 4 * kSlotCount);
static_assert(kVideoName == kMuteReason + 4 * kSlotCount);
static_assert(kVideoNameLength == kVideoName + kNameBytes * kSlotCount);
static_assert(kLayoutState == kVideoNameLength + 4 * kSlotCount);
static_assert(kSizeValid == kLayoutState + 4 * kSlotCount);
static_assert(kIsLocal == kSizeValid + kSlotCount);
static_assert(kLocalMirrored == kIsLocal + kSlotCount);
static_assert(kIsAudioMute == kLocalMirrored + 1);
static_assert(kIsContent == kIsAudioMute + kSlotCount);
static_assert(kIsActiveSpeaker == kIsContent + kSlotCount);
static_assert(kNetworkLevel == kIsActiveSpeaker + kSlotCount + 3);  // 3 reserved bytes
static_assert(kAreaEnd == kNetworkLevel + 4 * kSlotCount);
static_assert(kAreaEnd <= kSegmentSize);
static_assert(kFrameOffset[3] + kMaxFrameBytes[3] == kVideoLength);

}  // namespace halvex::platform::video_area
