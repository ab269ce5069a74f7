#include "platform/view/system_font.h"

#include <QFontDatabase>
#include <algorithm>
#include <cmath>

namespace halvex::platform {

QFont systemFontOfWeight(qreal logicalPixels, QFont::Weight weight) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  // Qt takes whole pixels; sizes below one pixel are not text anyone can read.
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(logicalPixels))));
  font.setWeight(weight);
  return font;
}

QFont systemFont(qreal logicalPixels) { return systemFontOfWeight(logicalPixels, QFont::Normal); }

QFont boldSystemFont(qreal logicalPixels) { return systemFontOfWeight(logicalPixels, QFont::Bold); }

}  // namespace halvex::platform
