#pragma once

#include <fmt/format.h>

#include <ctime>

namespace halvex::log {

// "MM-dd HH:mm:ss.SSS" of a broken-down local time. Digits are written by hand so the stamp stays
// ASCII whatever the locale says.
void appendTimeStamp(fmt::memory_buffer& out, const std::tm& local, int milliseconds);

// The stamp of the current wall-clock time in the local time zone.
void appendCurrentTimeStamp(fmt::memory_buffer& out);

}  // namespace halvex::log
