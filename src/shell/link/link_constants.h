#pragma once

#include <chrono>
#include <cstddef>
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

// Every send waits in a nested loop that routes the messages arriving meanwhile, and routing one
// may send again. Past this many sends waiting inside one another, arriving messages are held and
// routed in order once the waits unwind, so the stack depth (a Qt event loop and a routing per
// level) and the connections to the main client (one per nested send) no longer depend on how
// fast peers post. The main client nests one level (it may send to us before it answers); eight
// leaves room for chains of messages and timers while keeping the stack well under 1 MiB.
inline constexpr int kMaxNestedSends = 8;
// Held messages are routed later but not lost; only a flood beyond this many bytes is dropped,
// and each drop is logged.
inline constexpr std::size_t kMaxHeldMessageBytes = std::size_t{256} << 20;
// What one fallback sender (one connection to the session bus) may have held at once: two of the
// largest messages. Any client of the bus can post, and a post is held up to a send's reply time.
inline constexpr std::size_t kMaxHeldBytesPerPoster = std::size_t{32} << 20;

// The microphone-level query is asked ten times a second; when the main client is gone it is
// dropped instead of flooding the fallback, and only every 40th drop is logged.
inline constexpr int kMicLevelDropLogEvery = 40;
inline constexpr int kMicLevelDropCounterWrap = 10000;

}  // namespace halvex::link
