#include "gallery_registry.h"

namespace halvex::gallery {

ShotList& registeredShots() {
  // Made on first use: registrars in other files run during static initialisation, in any order.
  static ShotList shots;
  return shots;
}

}  // namespace halvex::gallery
