#pragma once

#include <QImage>
#include <QRectF>

#include "little_window/render/render_frame.h"

namespace HXRender {

// The frame as an RGB image, turned and mirrored as the GL renderer shows it, with the same
// BT.601 conversion; a null image for a frame that does not fit its bytes. Used where no OpenGL is
// available (the offscreen platform of the gallery), never per frame on screen.
QImage frameToImage(const RenderFrame& frame);

// Where the picture goes in a view of `viewSize`: the GL renderer's fill or fit placement.
QRectF picturePlacement(const RenderFrame& frame, QSizeF viewSize, bool isContent);

}  // namespace HXRender
