#include "support/fake_key_state.h"

namespace halvex::test {

bool FakeKeyboard::waitForReads(int more, std::chrono::milliseconds timeout) const {
  const int target = reads_ + more;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (reads_ < target) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

std::function<std::unique_ptr<platform::KeyStateSource>()> FakeKeyboard::factory() {
  return [this] { return std::make_unique<FakeKeyStateSource>(*this); };
}

FakeKeyStateSource::FakeKeyStateSource(FakeKeyboard& keyboard) : keyboard_(keyboard) {
  ++keyboard_.alive_;
  ++keyboard_.made_;
  keyboard_.lastThread_ = std::this_thread::get_id();
}

FakeKeyStateSource::~FakeKeyStateSource() { --keyboard_.alive_; }

bool FakeKeyStateSource::isKeyDown(std::uint16_t originalKeyCode) {
  const bool down = keyboard_.down_ == static_cast<int>(originalKeyCode);
  ++keyboard_.reads_;
  return down;
}

}  // namespace halvex::test
