#pragma once

#include <QPainterPath>
#include <QPointF>
#include <optional>
#include <vector>

// A path as a list of elements, close-path included (QPainterPath has no close element of its own,
// which the conversion below needs to tell a closed subpath from an open one).
class BezierPath {
 public:
  enum class Kind { MoveTo, LineTo, CurveTo, ClosePath };
  struct Element {
    Kind kind;
    QPointF points[3];  // MoveTo and LineTo use [0]; CurveTo control 1, control 2, end
  };

  void moveTo(QPointF p) { elements_.push_back({Kind::MoveTo, {p, {}, {}}}); }
  void lineTo(QPointF p) { elements_.push_back({Kind::LineTo, {p, {}, {}}}); }
  void curveTo(QPointF end, QPointF control1, QPointF control2) {
    elements_.push_back({Kind::CurveTo, {control1, control2, end}});
  }
  void closePath() { elements_.push_back({Kind::ClosePath, {}}); }

  int elementCount() const { return static_cast<int>(elements_.size()); }
  const std::vector<Element>& elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

struct BezierPathQuartzUtilities {
  // The path for drawing, or none for a path without elements. When the last element drawn is not
  // a close-path, the last subpath is closed; earlier subpaths left open stay open.
  static std::optional<QPainterPath> quartzPath(const BezierPath& path);
};
