#pragma once

#include <QColor>

// Caption colours of the toolbar's buttons, the microphone button among them.
namespace halvex::kit::toolbar_caption {

inline const QColor kDisabled(0xA9, 0xA9, 0xA9);
inline const QColor kNormal(0xD3, 0xD3, 0xD3);
inline const QColor kHover(0x62, 0xBC, 0xFF);
inline const QColor kMutedHover(0xFF, 0x7B, 0x7B);

}  // namespace halvex::kit::toolbar_caption
