#include "annotation/hx_annotation_view.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "annotation/whiteboard_tools.h"
#include "kit/categories/halvex_image.h"
#include "platform/view/cursors.h"
#include "shell/log/ui_log.h"
#include "shell/message/value_readers.h"

using halvex::annotation::LineFlagFinish;
using halvex::annotation::LineFlagSaveOnly;
using halvex::annotation::LineFlagStart;
using halvex::annotation::RgbaColor;
using halvex::annotation::StandardPoint;

namespace {

QColor qColorFrom(const RgbaColor& color) {
  QColor result;
  result.setRgbF(float(std::clamp(color.red, 0.0, 1.0)), float(std::clamp(color.green, 0.0, 1.0)),
                 float(std::clamp(color.blue, 0.0, 1.0)), float(std::clamp(color.alpha, 0.0, 1.0)));
  return result;
}

// The pixels of `image` that are not fully transparent, as a region in logical coordinates.
QRegion opaqueRegion(const QImage& image) {
  if (image.isNull()) return QRegion();
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage mono(argb.size(), QImage::Format_MonoLSB);
  // Index 1 must be black: QBitmap's set bits (color1), which make up the region.
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.fill(0);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* bits = mono.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      if (qAlpha(row[x]) != 0) bits[x >> 3] |= uchar(1u << (x & 7));
    }
  }
  QRegion region(QBitmap::fromImage(mono));
  const qreal ratio = image.devicePixelRatio();
  if (ratio != 1.0) {
    QRegion scaled;
    for (const QRect& rect : region)
      scaled +=
          QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio)
              .toAlignedRect();
    return scaled;
  }
  return region;
}

// For a screen without compositing, where the cover shows through its shape only and every pixel
// in the shape is opaque: `opaque` gets the picture's colours without their alpha, and the region
// returned holds the solid pixels whole and every other pixel of the translucent ones (a
// checkerboard stipple), so that a highlighter lets what lies beneath show through and the faint
// edge pixels are left out rather than shown dark.
QRegion stippledRegion(const QImage& image, QImage& opaque) {
  if (image.isNull()) {
    opaque = QImage();
    return QRegion();
  }
  constexpr int kFaint = 0x30;  // fainter edge pixels are left out
  constexpr int kSolid = 0xC0;  // from here on the pixel is shown whole
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  opaque = QImage(argb.size(), QImage::Format_RGB32);
  opaque.setDevicePixelRatio(image.devicePixelRatio());
  QImage mono(argb.size(), QImage::Format_MonoLSB);
  mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
  mono.fill(0);
  for (int y = 0; y < argb.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(opaque.scanLine(y));
    uchar* bits = mono.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      const int alpha = qAlpha(row[x]);
      out[x] = alpha == 0 ? qRgb(0, 0, 0) : (qUnpremultiply(row[x]) | 0xFF000000u);
      const bool shown = alpha >= kSolid || (alpha >= kFaint && ((x + y) & 1) == 0);
      if (shown) bits[x >> 3] |= uchar(1u << (x & 7));
    }
  }
  QRegion region(QBitmap::fromImage(mono));
  const qreal ratio = image.devicePixelRatio();
  if (ratio == 1.0) return region;
  QRegion scaled;
  for (const QRect& rect : region)
    scaled +=
        QRectF(rect.x() / ratio, rect.y() / ratio, rect.width() / ratio, rect.height() / ratio)
            .toAlignedRect();
  return scaled;
}

}  // namespace

HXAnnotationView::HXAnnotationView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  setMouseTracking(false);
  updateCursor();
  observation_.observe(
      std::string(halvex::annotation::HXWhiteboardToolbarSelectedChangedNotificaton),
      [this](const halvex::Notification& note) { toolbarSelectedChange(note); });
}

HXAnnotationView::~HXAnnotationView() = default;

void HXAnnotationView::setBShowedCustomCursor(bool shown) {
  showedCustomCursor_ = shown;
  updateCursor();
}

void HXAnnotationView::updateCursor() {
  if (!showedCustomCursor_) {
    halvex::platform::resetViewCursor(this);
    return;
  }
  const QPixmap image = Halvex::imageNamed(cursorIsEraser_ ? "wb_cursor_clear" : "wb_cursor_pen");
  if (image.isNull()) {
    halvex::platform::setViewCursor(this, halvex::platform::CursorShape::Crosshair);
    return;
  }
  halvex::platform::setViewCursor(this, image, cursorIsEraser_ ? QPoint(8, 8) : QPoint(0, 0));
}

void HXAnnotationView::toolbarSelectedChange(const halvex::Notification& notification) {
  namespace message = halvex::message;
  applyToolbarSelection(message::readInt64(message::member(notification.userInfo, "toolIndex")),
                        message::readInt64(message::member(notification.userInfo, "colorIndex")));
}

void HXAnnotationView::applyToolbarSelection(std::int64_t tool, std::int64_t color) {
  if (tool != halvex::annotation::HXWhiteboardToolMouse &&
      tool != halvex::annotation::HXWhiteboardToolClear) {
    selectedTool_ = tool;
    cursorIsEraser_ = tool == halvex::annotation::HXWhiteboardToolEraser;
    setBShowedCustomCursor(true);
  }
  if (tool == halvex::annotation::HXWhiteboardToolClear) clear();
  selectedColor_ = color;
}

qreal HXAnnotationView::backingScaleFactor() const {
  QScreen* shown = screen();
  if (shown == nullptr) shown = QGuiApplication::primaryScreen();
  const qreal ratio = shown ? shown->devicePixelRatio() : 1.0;
  return std::isfinite(ratio) && ratio >= 1.0 ? ratio : 1.0;
}

QPointF HXAnnotationView::viewPointFromStandardPoint(const StandardPoint& point) const {
  return QPointF(point.x / 1000.0 * width(), point.y / 1000.0 * height());
}

std::optional<StandardPoint> HXAnnotationView::standardPointFromAnnotationViewPoint(
    QPointF point) const {
  if (width() <= 0 || height() <= 0) return std::nullopt;
  return StandardPoint{point.x() / width() * 1000.0, point.y() / height() * 1000.0};
}

qreal HXAnnotationView::viewWidthFromStandardWidth(double width) const {
  if (!std::isfinite(width) || width < 0) return 0;
  const qreal diagonal = std::hypot(qreal(this->width()), qreal(height()));
  return std::min(width / backingScaleFactor(), diagonal);
}

void HXAnnotationView::drawLineWithSequenceId(std::int32_t sequenceId, const RgbaColor& color,
                                              double standardWidth,
                                              const std::vector<StandardPoint>& points,
                                              unsigned lineFlags) {
  static constexpr const char* kMethod =
      "-[HXAnnotationView drawLineWithSequenceId:color:width:points:lineFlag:]";
  UILogImpl("UI", UILogLevelDebug, "{}, seqId={}, points:{} ScaleFactor={:f}", kMethod, sequenceId,
            points.size(), backingScaleFactor());
  const qreal viewWidth = viewWidthFromStandardWidth(standardWidth);
  auto found =
      std::find_if(remoteLines_.begin(), remoteLines_.end(),
                   [sequenceId](const Path& line) { return line->sequenceId == sequenceId; });
  Path line;
  if (found != remoteLines_.end()) {
    if (lineFlags & LineFlagStart) {
      remoteLines_.erase(found);  // a new start replaces it; a finished one stays painted
    } else {
      line = *found;
    }
  } else if (!(lineFlags & LineFlagStart)) {
    UILogImpl("UI", UILogLevelInfo, "Annotation:{} seqId={} return", kMethod, sequenceId);
    return;
  }
  if (!line) {
    line = std::make_shared<HXBezierPath>();
    line->sequenceId = sequenceId;
    line->lineColor = qColorFrom(color);
    line->lineWidth = viewWidth;
    remoteLines_.push_back(line);
  }
  UILogImpl("UI", UILogLevelInfo, "{}, seqId={}, flag={} points:{} width={:f}", kMethod, sequenceId,
            lineFlags, points.size(), viewWidth);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const QPointF point = viewPointFromStandardPoint(points[i]);
    if (i == 0 && (lineFlags & LineFlagStart))
      line->setInitPoint(point);
    else
      line->setMovePoint(point);
  }
  const bool painted =
      std::find(drawedPaths_.begin(), drawedPaths_.end(), line) != drawedPaths_.end();
  // A painted line that gained points is drawn again from the list.
  if (painted && !points.empty()) cacheDirty_ = true;
  if ((lineFlags & LineFlagFinish) && !(lineFlags & LineFlagSaveOnly)) {
    // A second finish for the same line must not paint it twice (a highlighter would darken).
    if (!painted) appendToPainted(line);
    UILogImpl("UI", UILogLevelDebug,
              "whiteboard line ({}) is drawn, put it into completed commands", sequenceId);
  }
  ignoreEndLine_ = true;
  visibleChanged();
}

void HXAnnotationView::clear() {
  remoteLines_.clear();
  drawedPaths_.clear();
  progressRegion_ = QRegion();
  cacheDirty_ = true;
  ignoreEndLine_ = true;
  visibleChanged();
}

void HXAnnotationView::appendToPainted(const Path& path) {
  drawedPaths_.push_back(path);
  if (cacheDirty_ || cache_.isNull()) return;  // the rebuild paints it with the rest
  QPainter painter(&cache_);
  path->strokeOnto(painter);
  paintedRegion_.reset();
}

void HXAnnotationView::ensureCache() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  if (cache_.size() != pixels || cache_.devicePixelRatio() != ratio) cacheDirty_ = true;
  if (cacheDirty_) rebuildCache();
}

void HXAnnotationView::rebuildCache() {
  const qreal ratio = devicePixelRatioF();
  const QSize pixels = (QSizeF(size()) * ratio).toSize();
  cache_ = pixels.isEmpty() ? QImage() : QImage(pixels, QImage::Format_ARGB32_Premultiplied);
  cacheDirty_ = false;
  paintedRegion_.reset();
  if (cache_.isNull()) return;
  cache_.setDevicePixelRatio(ratio);
  cache_.fill(Qt::transparent);
  QPainter painter(&cache_);
  for (const Path& path : drawedPaths_) path->strokeOnto(painter);
}

void HXAnnotationView::setShapedOnOpaqueScreen(bool shaped) {
  if (shaped_ == shaped) return;
  shaped_ = shaped;
  paintedRegion_.reset();
  visibleChanged();
}

QRegion HXAnnotationView::visibleRegion() {
  ensureCache();
  if (!paintedRegion_)
    paintedRegion_ = shaped_ ? stippledRegion(cache_, opaqueCache_) : opaqueRegion(cache_);
  // An eraser in progress shows holes: shown there, a shaped window would show black.
  if (localDragging_ && localPath_ && localPath_->isEraser())
    return paintedRegion_->subtracted(progressRegion_);
  return *paintedRegion_ + progressRegion_;
}

void HXAnnotationView::visibleChanged() {
  update();
  if (visibleRegionChanged_) visibleRegionChanged_();
}

void HXAnnotationView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  cacheDirty_ = true;
  visibleChanged();
}

void HXAnnotationView::paintEvent(QPaintEvent*) {
  ensureCache();
  QPainter painter(this);
  const bool drawProgress = !ignoreEndLine_ && localDragging_ && localPath_;
  if (shaped_) {
    // Every shown pixel is opaque: the picture without its alpha, the stroke in progress in its
    // full colour (an eraser's holes are cut from the shape instead).
    visibleRegion();
    if (!opaqueCache_.isNull()) painter.drawImage(QPoint(0, 0), opaqueCache_);
    if (drawProgress && !localPath_->isEraser()) {
      HXBezierPath solid = *localPath_;
      solid.lineColor.setAlpha(255);
      solid.strokeOnto(painter);
    }
    return;
  }
  if (!drawProgress || !localPath_->isEraser()) {
    if (!cache_.isNull()) painter.drawImage(QPoint(0, 0), cache_);
    if (drawProgress) localPath_->strokeOnto(painter);
    return;
  }
  // An eraser in progress punches its hole into a copy of the part of the picture it covers, so
  // that whatever lies below the canvas (its window's background) is not erased with it.
  const QRect bounds = localPath_->path()
                           .boundingRect()
                           .adjusted(-localPath_->lineWidth, -localPath_->lineWidth,
                                     localPath_->lineWidth, localPath_->lineWidth)
                           .toAlignedRect() &
                       rect();
  if (!cache_.isNull()) {
    painter.setClipRegion(QRegion(rect()).subtracted(bounds));
    painter.drawImage(QPoint(0, 0), cache_);
    painter.setClipping(false);
    const qreal ratio = cache_.devicePixelRatio();
    QImage part = cache_.copy(
        QRectF(QPointF(bounds.topLeft()) * ratio, QSizeF(bounds.size()) * ratio).toAlignedRect());
    part.setDevicePixelRatio(ratio);
    {
      QPainter erase(&part);
      erase.translate(-bounds.topLeft());
      localPath_->strokeOnto(erase);
    }
    painter.drawImage(bounds.topLeft(), part);
  }
}

void HXAnnotationView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // A click alone draws nothing: the stroke begins at the first move with the button held, from
  // the point pressed.
  pressPoint_ = event->position();
}

void HXAnnotationView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  if (!localDragging_) {
    if (!pressPoint_) return;
    beginLocalStroke(*pressPoint_);
  }
  if (!localPath_) return;
  localPath_->setMovePoint(event->position());
  progressRegion_ += QRegion(localPath_->lastSegmentOutline().toFillPolygon().toPolygon());
  ignoreEndLine_ = false;
  visibleChanged();
}

void HXAnnotationView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  pressPoint_.reset();
  if (localDragging_) endLocalStroke();
}

void HXAnnotationView::beginLocalStroke(QPointF point) {
  localColor_ = halvex::annotation::strokeColorForTool(selectedTool_, selectedColor_);
  localStandardWidth_ = halvex::annotation::standardWidthForTool(selectedTool_);
  localPath_ = std::make_shared<HXBezierPath>();
  localPath_->lineColor = qColorFrom(localColor_);
  localPath_->lineWidth = viewWidthFromStandardWidth(localStandardWidth_);
  localPath_->setInitPoint(point);
  localDragging_ = true;
}

void HXAnnotationView::endLocalStroke() {
  localDragging_ = false;
  const Path path = localPath_;
  appendToPainted(path);
  progressRegion_ = QRegion();
  ignoreEndLine_ = true;
  visibleChanged();
  // The canvas may have no size (nothing to convert against): then nothing is reported.
  const auto begin = standardPointFromAnnotationViewPoint(path->beginPoint());
  if (!begin || !delegate_) return;
  std::vector<StandardPoint> rest;
  rest.reserve(path->movePoints().size());
  for (const QPointF& point : path->movePoints())
    rest.push_back(*standardPointFromAnnotationViewPoint(point));
  // Each report sends and so waits in a nested loop, in which messages may change the tool or
  // drop this canvas: colour and width are taken now, and a drop waits until both are out.
  const RgbaColor color = localColor_;
  const double width = localStandardWidth_;
  reporting_ = true;
  if (delegate_) delegate_->didDrawLineInWhiteboard(this, color, width, {*begin}, true, false);
  if (delegate_) delegate_->didDrawLineInWhiteboard(this, color, width, rest, false, true);
  reporting_ = false;
  if (dropRequested_) deleteLater();
}

void HXAnnotationView::dropWhenIdle() {
  delegate_ = nullptr;
  observation_.stop();
  hide();
  if (reporting_)
    dropRequested_ = true;
  else
    deleteLater();
}
