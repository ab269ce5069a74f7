#pragma once

#include <QFont>

namespace halvex::platform {

// The desktop's general font at a size in logical pixels (the unit every layout of the program
// uses), so text has the same size on screens of any density.
QFont systemFont(qreal logicalPixels);
QFont boldSystemFont(qreal logicalPixels);
QFont systemFontOfWeight(qreal logicalPixels, QFont::Weight weight);

}  // namespace halvex::platform
