#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <cstdint>
#include <vector>

class QPainter;

// One stroke of the canvas in view coordinates (top-left origin): its first point, the points
// added after it, its colour and width. A stroke in the clear colour is an eraser stroke.
class HXBezierPath {
 public:
  std::int32_t sequenceId = 0;  // the remote line's id; 0 for local strokes
  QColor lineColor;
  qreal lineWidth = 1;  // view units

  void setInitPoint(QPointF point);
  void setMovePoint(QPointF point);
  QPointF beginPoint() const { return beginPoint_; }
  const std::vector<QPointF>& movePoints() const { return movePoints_; }
  const QPainterPath& path() const { return path_; }
  bool isEraser() const { return lineColor.alpha() == 0; }

  // Strokes the path onto `painter` with round caps and joins; an eraser stroke clears what it
  // covers (transparent pixels), so what was drawn before it shows a hole.
  void strokeOnto(QPainter& painter) const;
  // The outline of the segment that ends at the last point, for the visible shape.
  QPainterPath lastSegmentOutline() const;

 private:
  QPointF beginPoint_;
  std::vector<QPointF> movePoints_;
  QPainterPath path_;
};
