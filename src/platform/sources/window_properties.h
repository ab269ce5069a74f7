#pragma once

#include <QRect>
#include <QSize>
#include <cstdint>
#include <string_view>
#include <vector>

// Plain readings of other clients' window properties (values as the server returned them, in
// 32-bit items), kept apart from the X requests so that tests can hand them any value.
namespace halvex::platform {

// An EWMH window type this reader understands: its atom on the server and its name without the
// "_NET_WM_WINDOW_TYPE_" prefix.
struct KnownWindowType {
  std::uint32_t atom = 0;
  std::string_view name;
};

// The EWMH window types, without the prefix, in the order EWMH lists them.
const std::vector<std::string_view>& ewmhWindowTypeNames();

// EWMH _NET_WM_WINDOW_TYPE is a list in order of preference: the first type the reader
// understands counts and the others (another desktop's extensions, such as the override type a
// frameless window names first) are skipped. A window without a type, or with none understood,
// is a NORMAL one.
std::string_view windowTypeOf(const std::vector<std::uint32_t>& types,
                              const std::vector<KnownWindowType>& known);

// The window as the user sees it, in root coordinates, from the client window's rectangle:
// grown by the window manager's frame (_NET_FRAME_EXTENTS) and shrunk by the invisible margin a
// client-side decorated window draws its shadow in (_GTK_FRAME_EXTENTS). Both values are left,
// right, top, bottom; one that is missing, not four items, or absurd is not applied, nor is a
// margin that would leave nothing of the window.
QRect visibleWindowFrame(const QRect& client, const std::vector<std::uint32_t>& frameExtents,
                         const std::vector<std::uint32_t>& clientMargin);

// The part of the client window (window coordinates) that holds what the user sees: all of it
// less the client-side decoration's shadow margin (_GTK_FRAME_EXTENTS, as above).
QRect visibleClientArea(QSize clientSize, const std::vector<std::uint32_t>& clientMargin);

}  // namespace halvex::platform
