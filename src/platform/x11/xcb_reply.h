#pragma once

#include <xcb/xcb.h>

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

// Takes a reply and the error that may come instead; the error is freed here rather than reaching
// the connection's event queue (on Qt's connection it would be logged as a fault of ours).
template <typename Reply, typename Cookie, typename Fetch>
XcbReply<Reply> fetch(xcb_connection_t* connection, Cookie cookie, Fetch fetchReply) {
  xcb_generic_error_t* error = nullptr;
  XcbReply<Reply> reply(fetchReply(connection, cookie, &error));
  adoptReply(error);
  return reply;
}

}  // namespace halvex::platform::x11
