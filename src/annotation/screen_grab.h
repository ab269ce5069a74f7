#pragma once

#include <QImage>
#include <QRect>
#include <functional>

namespace halvex::annotation {

// Takes a picture of what the screen shows in `qtRect` (Qt's global coordinates) without our own
// windows whose level is above `highestLevelShown`: those are veiled (mapped, showing nothing),
// and after a short pause in which the windows they covered repaint (with or without a
// compositor) the screen is read and they show again. `done` gets the picture (null when the screen
// could not be read) on the main thread, on a later turn of the run loop.
void grabScreenBeneathOurWindows(const QRect& qtRect, int highestLevelShown,
                                 std::function<void(QImage)> done);

}  // namespace halvex::annotation
