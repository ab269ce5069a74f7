#pragma once

#include <cstdlib>
#include <memory>

namespace halvex::platform::x11 {

// xcb hands out replies allocated with malloc; they are always held here so no path leaks one.
struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};

template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Wraps a reply (or error) fresh from an xcb_*_reply call.
template <typename T>
XcbReply<T> adoptReply(T* reply) {
  return XcbReply<T>(reply);
}

}  // namespace halvex::platform::x11
