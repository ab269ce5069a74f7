#include "platform/window/compositing.h"

namespace halvex::platform {

Compositing::Compositing() { refresh(); }

Compositing& Compositing::instance() {
  static Compositing* compositing = new Compositing;  // process lifetime
  return *compositing;
}

bool Compositing::isActive() const { return active_; }

void Compositing::refresh() {}

}  // namespace halvex::platform
