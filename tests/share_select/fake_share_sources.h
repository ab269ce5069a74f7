#pragma once

#include <QColor>
#include <map>
#include <mutex>

#include "platform/sources/share_sources.h"

namespace halvex::test {

// Displays and windows a test writes; pictures are plain colours. Safe to read from the picker's
// workers (the test changes it only while no building runs).
class FakeShareSources final : public platform::ShareSourceProvider {
 public:
  std::vector<platform::DisplaySource> displayList;
  std::vector<platform::WindowSource> windowList;
  std::map<platform::WindowNumber, QRect> movedFrames;  // windowFrame() answers these first
  int holds = 0;
  int enumerations = 0;
  bool displayPicturesFail = false;  // displayPicture() gives none

  std::vector<platform::DisplaySource> displays() override { return displayList; }
  std::vector<platform::WindowSource> windows() override {
    std::lock_guard lock(mutex_);
    ++enumerations;
    return windowList;
  }
  std::optional<QRect> windowFrame(platform::WindowNumber number) override {
    if (auto moved = movedFrames.find(number); moved != movedFrames.end()) return moved->second;
    for (const auto& w : windowList) {
      if (w.number == number) return w.frame;
    }
    return std::nullopt;
  }
  QImage displayPicture(const QRect&, QSize) override {
    return displayPicturesFail ? QImage() : filled(Qt::darkBlue);
  }
  platform::WindowPicture windowPicture(platform::WindowNumber, QSize, int) override {
    return {filled(Qt::darkGreen), filled(Qt::red, 16)};
  }
  void holdRedirection() override { ++holds; }
  void releaseRedirection() override { --holds; }

  static QImage filled(QColor colour, int side = 40) {
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return image;
  }

 private:
  std::mutex mutex_;
};

inline platform::DisplaySource display(platform::DisplayId id, QRect frame, bool primary = false) {
  return {id, frame, primary};
}

inline platform::WindowSource window(platform::WindowNumber number, QRect frame,
                                     std::string title = "Doc", std::string owner = "editor",
                                     platform::ProcessId pid = 4242) {
  platform::WindowSource w;
  w.number = number;
  w.frame = frame;
  w.title = std::move(title);
  w.ownerName = std::move(owner);
  w.pid = pid;
  w.type = "NORMAL";
  return w;
}

}  // namespace halvex::test
