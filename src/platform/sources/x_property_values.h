#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The values of other clients' X properties, read from the bytes the server hands over (frames
// and types: window_properties.h). Another client writes them as it likes. No X calls.
namespace halvex::platform::x11 {

// A format-32 property's items; a trailing part of an item is ignored.
std::vector<std::uint32_t> propertyLongs(std::string_view bytes);

// WM_CLASS holds two NUL-terminated strings, instance then class; the class names the program
// (repaired to valid UTF-8, at most 128 bytes). Empty when the value has no class.
std::string wmClassName(std::string_view bytes);

// ICCCM WM_STATE: the window is iconic (its first item is IconicState).
bool isIconicState(const std::vector<std::uint32_t>& wmState);

// _NET_WM_WINDOW_OPACITY: the window is fully transparent.
bool isOpacityZero(const std::vector<std::uint32_t>& opacity);

}  // namespace halvex::platform::x11
