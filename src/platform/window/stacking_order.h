#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace halvex::platform {

// One of our shown windows as the stacking plan sees it.
struct StackEntry {
  int level = 0;
  std::uint64_t raiseSerial = 0;  // at equal levels the one raised last is on top
  bool movable = false;           // we stack it ourselves (override-redirect, or no window manager)
};

// Indices of `entries` from bottom to top: those a window manager stacks first, then those we
// stack ourselves (a manager keeps a focused full-screen window above all it manages, and ours
// must stay above it); within each, ascending level, then ascending raise serial. Without a
// manager every window is ours to stack, and the level order is the whole order.
std::vector<std::size_t> stackingOrder(const std::vector<StackEntry>& entries);

// One step of putting our windows into level order.
struct StackStep {
  enum class Kind {
    RaiseThroughManager,  // ask the window manager to raise it to the top of its layer
    RaiseToTop,           // raise it above every other window ourselves
    PlaceBelow,           // stack it ourselves directly below `sibling`
  };
  Kind kind;
  std::size_t window;
  std::size_t sibling = 0;
};

// The steps that put `entries` into stackingOrder(). Managed windows are raised through the
// window manager in ascending order (each ends on top of the one before); then, from the top
// down, each window we stack ourselves goes directly below the one above it in the order, the
// topmost to the very top (above every managed window).
std::vector<StackStep> stackingPlan(const std::vector<StackEntry>& entries);

// Whether windows at these positions (bottom-to-top positions among the root's children, -1 for
// unknown) are in stackingOrder(); unknown positions are ignored.
bool isInStackingOrder(const std::vector<StackEntry>& entries, const std::vector<int>& positions);

}  // namespace halvex::platform
