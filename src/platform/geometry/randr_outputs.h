#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace halvex::platform::x11 {

// RandR output ids by output name (Qt names its xcb screens after their outputs). Empty without
// an X server or RandR. Main thread only.
std::map<std::string, std::uint32_t> randrOutputIdsByName();

}  // namespace halvex::platform::x11
