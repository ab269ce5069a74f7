#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// What the once-a-second refresh reads from the video area on the main thread: the active
// speaker's slot and name. Each field is read once, as the tick does.
namespace halvex::little_window {

// The lowest slot 0..3 whose active-speaker bit is set, whatever the count says; none when no
// bit is set or the area is missing or short.
std::optional<int> findActiveSpeakerSlot(const std::uint8_t* area, std::size_t size);

// The active-speaker bit of one slot (false for a missing area or a slot outside 0..3).
bool isActiveSpeaker(const std::uint8_t* area, std::size_t size, int slot);

enum class SpeakerName { Name, NoName, Nothing };
// Slot's name for the speaker line: Name with `name` filled when the length is 1..128 and the
// bytes are UTF-8; NoName when the length is right but the bytes do not decode; Nothing for a
// length outside 1..128.
SpeakerName readSpeakerName(const std::uint8_t* area, std::size_t size, int slot,
                            std::string& name);

}  // namespace halvex::little_window
