#include "platform/window/stacking_order.h"

#include <algorithm>
#include <numeric>

namespace halvex::platform {

std::vector<std::size_t> stackingOrder(const std::vector<StackEntry>& entries) {
  std::vector<std::size_t> order(entries.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (entries[a].movable != entries[b].movable) return !entries[a].movable;
    if (entries[a].level != entries[b].level) return entries[a].level < entries[b].level;
    return entries[a].raiseSerial < entries[b].raiseSerial;
  });
  return order;
}

std::vector<StackStep> stackingPlan(const std::vector<StackEntry>& entries) {
  const auto order = stackingOrder(entries);
  std::vector<StackStep> steps;
  for (std::size_t index : order) {
    if (!entries[index].movable) steps.push_back({StackStep::Kind::RaiseThroughManager, index});
  }
  for (std::size_t i = order.size(); i-- > 0;) {
    const std::size_t index = order[i];
    if (!entries[index].movable) continue;
    if (i + 1 == order.size()) {
      steps.push_back({StackStep::Kind::RaiseToTop, index});
    } else {
      steps.push_back({StackStep::Kind::PlaceBelow, index, order[i + 1]});
    }
  }
  return steps;
}

bool isInStackingOrder(const std::vector<StackEntry>& entries, const std::vector<int>& positions) {
  int last = -1;
  for (std::size_t index : stackingOrder(entries)) {
    const int position = index < positions.size() ? positions[index] : -1;
    if (position < 0) continue;
    if (position <= last) return false;
    last = position;
  }
  return true;
}

}  // namespace halvex::platform
