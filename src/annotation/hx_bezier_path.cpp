#include "annotation/hx_bezier_path.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

void HXBezierPath::setInitPoint(QPointF point) {
  path_ = QPainterPath();
  path_.moveTo(point);
  beginPoint_ = point;
  movePoints_.clear();
}

void HXBezierPath::setMovePoint(QPointF point) {
  // A continuation that arrives for a line that never had a first point starts the path here.
  if (path_.elementCount() == 0) {
    path_.moveTo(point);
    beginPoint_ = point;
  } else {
    path_.lineTo(point);
  }
  movePoints_.push_back(point);
}

void HXBezierPath::strokeOnto(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  QColor penColor = lineColor;
  if (isEraser()) {
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    penColor = Qt::black;
  } else {
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  painter.setPen(QPen(penColor, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(path_);
  painter.restore();
}

QPainterPath HXBezierPath::lastSegmentOutline() const {
  QPainterPath segment;
  const QPointF end = movePoints_.empty() ? beginPoint_ : movePoints_.back();
  const QPointF start = movePoints_.size() >= 2 ? movePoints_[movePoints_.size() - 2] : beginPoint_;
  segment.moveTo(start);
  segment.lineTo(end);
  QPainterPathStroker stroker;
  // A pixel more than the pen, for antialiased edges.
  stroker.setWidth(lineWidth + 2);
  stroker.setCapStyle(Qt::RoundCap);
  stroker.setJoinStyle(Qt::RoundJoin);
  return stroker.createStroke(segment);
}
