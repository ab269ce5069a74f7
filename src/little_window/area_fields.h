#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Reading one field of the shared video area exactly once. The main client writes while we
// read, so a field read twice may differ between the reads: every field goes through loadOnce into
// a local, and only the local is checked and used.
namespace halvex::little_window::area {

static_assert(std::endian::native == std::endian::little,
              "the video area is little-endian and read in place");

template <typename T>
T loadOnce(const std::uint8_t* where) {
  static_assert(std::is_trivially_copyable_v<T> &&
                (sizeof(T) == 1 || sizeof(T) == 4 || sizeof(T) == 8));
  using Raw = std::conditional_t<sizeof(T) == 1, std::uint8_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
  Raw raw;
  if (reinterpret_cast<std::uintptr_t>(where) % alignof(Raw) == 0) {
    // An atomic load: one read the compiler may neither repeat nor split.
    raw = __atomic_load_n(reinterpret_cast<const Raw*>(where), __ATOMIC_RELAXED);
  } else {
    std::uint8_t bytes[sizeof(Raw)];
    const volatile std::uint8_t* source = where;
    for (std::size_t i = 0; i < sizeof(Raw); ++i) bytes[i] = source[i];
    std::memcpy(&raw, bytes, sizeof raw);
  }
  T value;
  std::memcpy(&value, &raw, sizeof value);
  return value;
}

inline void storeInt32(std::uint8_t* where, std::int32_t value) {
  std::uint32_t raw;
  std::memcpy(&raw, &value, sizeof raw);
  if (reinterpret_cast<std::uintptr_t>(where) % alignof(std::uint32_t) == 0) {
    __atomic_store_n(reinterpret_cast<std::uint32_t*>(where), raw, __ATOMIC_RELAXED);
  } else {
    volatile std::uint8_t* target = where;
    for (std::size_t i = 0; i < sizeof raw; ++i)
      target[i] = static_cast<std::uint8_t>(raw >> (8 * i));
  }
}

}  // namespace halvex::little_window::area
