#pragma once

#include <QObject>
#include <QTimer>
#include <cstdint>

// Writes test-pattern video into the shared video area as the main client would: moving colour
// bars with a frame counter in up to four slots, with names, states and a speaker that moves on
// every three seconds. Main thread only.
class VideoPattern : public QObject {
 public:
  // False (with a message on standard error) when the area cannot be attached.
  bool start(int slotCount);

 private:
  void writeFrames();

  std::uint8_t* area_ = nullptr;
  int slots_ = 0;
  std::uint32_t frame_ = 0;
  QTimer timer_;
};
