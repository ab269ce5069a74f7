#include "little_window/speaker_reader.h"

#include <cstring>

#include "little_window/area_fields.h"
#include "platform/shm/video_area_layout.h"
#include "shell/message/utf8.h"

namespace halvex::little_window {

namespace layout = halvex::platform::video_area;

bool isActiveSpeaker(const std::uint8_t* area, std::size_t size, int slot) {
  if (!area || size < layout::kAreaEnd || slot < 0 || slot >= layout::kSlotCount) return false;
  return (area::loadOnce<std::uint8_t>(area + layout::kIsActiveSpeaker +
                                       static_cast<std::size_t>(slot)) &
          1) != 0;
}

std::optional<int> findActiveSpeakerSlot(const std::uint8_t* area, std::size_t size) {
  for (int slot = 0; slot < layout::kSlotCount; ++slot)
    if (isActiveSpeaker(area, size, slot)) return slot;
  return std::nullopt;
}

SpeakerName readSpeakerName(const std::uint8_t* area, std::size_t size, int slot,
                            std::string& name) {
  if (!area || size < layout::kAreaEnd || slot < 0 || slot >= layout::kSlotCount)
    return SpeakerName::Nothing;
  const auto i = static_cast<std::size_t>(slot);
  const auto length = area::loadOnce<std::int32_t>(area + layout::kVideoNameLength + 4 * i);
  if (length < 1 || length > static_cast<std::int32_t>(layout::kNameBytes))
    return SpeakerName::Nothing;
  char bytes[layout::kNameBytes];
  std::memcpy(bytes, area + layout::kVideoName + layout::kNameBytes * i,
              static_cast<std::size_t>(length));
  const std::string_view text(bytes, static_cast<std::size_t>(length));
  if (!halvex::message::isValidUtf8(text)) return SpeakerName::NoName;
  name.assign(text);
  return SpeakerName::Name;
}

}  // namespace halvex::little_window
