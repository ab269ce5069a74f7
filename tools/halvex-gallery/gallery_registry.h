#pragma once

// The gallery's list of pictures. Every file of the gallery that shows controls registers its
// shots with a static GalleryRegistrar; main() renders each shot to <name>.png.

#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace halvex::gallery {

// One picture: a control built in one state. `name` is the file name without ".png", after the
// class and the state, e.g. "HXBRButton-hover".
struct GalleryShot {
  std::string name;
  std::function<std::unique_ptr<QWidget>()> build;
};

using ShotList = std::vector<GalleryShot>;

// All shots registered so far, in registration order within each file.
ShotList& registeredShots();

struct GalleryRegistrar {
  explicit GalleryRegistrar(const std::function<void(ShotList&)>& addShots) {
    addShots(registeredShots());
  }
};

}  // namespace halvex::gallery
