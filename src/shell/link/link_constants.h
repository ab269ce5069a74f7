#pragma once

#include <chrono>
#include <cstdint>

// Names and numbers the main client relies on: never change them on one side only.
namespace halvex::link {

inline constexpr const char* kLocalPortName = "com.halvex.subappRel";
inline constexpr const char* kRemotePortName = "com.halvex.mainappRel";
inline constexpr const char* kFallbackNotificationName = "com.halvex.cfnotification";
inline constexpr const char* kFallbackOwnObject = "com.halvex.subappRel";
inline constexpr const char* kFallbackMainClientObject = "com.halvex.mainappRel";
inline constexpr const char* kFallbackMessageKey = "message";

// Every request this process sends carries this id; requests that carry it are answered unrouted.
inline constexpr std::int32_t kOutgoingMessageId = 33;
inline constexpr std::chrono::seconds kSendTimeout{0};
// The main client may be busy for long; a send blocks its caller (in a nested loop) this long.
inline constexpr std::chrono::seconds kReplyTimeout{100};

inline constexpr std::chrono::seconds kStatusLogInterval{20};

// The microphone-level query is asked ten times a second; when the main client is gone it is
// dropped instead of flooding the fallback, and only every 40th drop is logged.
inline constexpr int kMicLevelDropLogEvery = 40;
inline constexpr int kMicLevelDropCounterWrap = 10000;

}  // namespace halvex::link
