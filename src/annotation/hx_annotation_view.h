#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "annotation/hx_bezier_path.h"
#include "annotation/stroke_text.h"
#include "common/notification_center/notification_center.h"

class HXAnnotationView;

// How the canvas reports a finished local stroke (twice per stroke: the first point with
// isStart, then every later point with isFinish). Colour and width are the stroke's own, the
// width in standard units.
class HXAnnotationViewDelegate {
 public:
  virtual ~HXAnnotationViewDelegate() = default;
  virtual void didDrawLineInWhiteboard(HXAnnotationView* view,
                                       const halvex::annotation::RgbaColor& color, double width,
                                       const std::vector<halvex::annotation::StandardPoint>& points,
                                       bool isStart, bool isFinish) = 0;
};

// The drawing surface of the cover window: local strokes drawn with the mouse (press, drag,
// release; a click without a move draws and sends nothing) in the tool and colour the toolbar
// announces, remote lines painted as they finish.
//
// Finished strokes are painted once into a cached picture; a redraw shows the picture and, while
// the user drags, only the stroke in progress on top of it. The picture is rebuilt from the
// painted list only when a painted line changes, the size changes or the canvas is cleared.
// Main thread only.
class HXAnnotationView : public QWidget {
  Q_OBJECT

 public:
  using Path = std::shared_ptr<HXBezierPath>;

  explicit HXAnnotationView(QWidget* parent = nullptr);
  ~HXAnnotationView() override;

  void setDelegate(HXAnnotationViewDelegate* delegate) { delegate_ = delegate; }
  std::int64_t selectedTool() const { return selectedTool_; }
  void setSelectedTool(std::int64_t tool) { selectedTool_ = tool; }
  std::int64_t selectedColor() const { return selectedColor_; }
  void setSelectedColor(std::int64_t color) { selectedColor_ = color; }
  bool bShowedCustomCursor() const { return showedCustomCursor_; }
  void setBShowedCustomCursor(bool shown);

  // What the toolbar's notification does: tool 1-3 selects that tool and its cursor, tool 4
  // clears, tool 0 changes nothing; the colour is taken in every case.
  void applyToolbarSelection(std::int64_t tool, std::int64_t color);
  // Adds a remote line, or points to one (by sequence id), with the flags of the stroke reader.
  void drawLineWithSequenceId(std::int32_t sequenceId, const halvex::annotation::RgbaColor& color,
                              double standardWidth,
                              const std::vector<halvex::annotation::StandardPoint>& points,
                              unsigned lineFlags);
  // Every stroke, local and remote, disappears; tool, colour and cursor stay.
  void clear();
  // Hides the canvas, cuts it from its delegate and deletes it once no report of a local stroke
  // is under way (a report waits for the main client, and the cover may be hidden meanwhile).
  void dropWhenIdle();

  const std::vector<Path>& drawedPaths() const { return drawedPaths_; }
  const std::vector<Path>& drawingRemoteCommands() const { return remoteLines_; }

  // Conversions between view points (top-left origin) and standard points (0-1000).
  QPointF viewPointFromStandardPoint(const halvex::annotation::StandardPoint& point) const;
  // Nullopt for an empty canvas, which has no standard space.
  std::optional<halvex::annotation::StandardPoint> standardPointFromAnnotationViewPoint(
      QPointF point) const;
  // Standard widths are device pixels: divided by the screen's scale; at most the diagonal.
  qreal viewWidthFromStandardWidth(double width) const;
  // The scale of the canvas's screen; the primary screen's for a canvas on no screen; at least 1.
  qreal backingScaleFactor() const;

  // What the canvas draws now, in its own coordinates: the painted picture's non-transparent
  // pixels and the stroke in progress. The cover shapes itself to it without a compositor.
  QRegion visibleRegion();
  // Without a compositor every pixel inside the cover's shape shows opaque: the canvas then paints
  // its colours without alpha and its visible region stipples translucent pixels (see the .cpp).
  void setShapedOnOpaqueScreen(bool shaped);
  // Called whenever visibleRegion() may have changed.
  void setVisibleRegionChanged(std::function<void()> changed) {
    visibleRegionChanged_ = std::move(changed);
  }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void toolbarSelectedChange(const halvex::Notification& notification);
  void updateCursor();
  void beginLocalStroke(QPointF point);
  void endLocalStroke();
  void appendToPainted(const Path& path);
  void ensureCache();
  void rebuildCache();
  void visibleChanged();

  HXAnnotationViewDelegate* delegate_ = nullptr;
  std::int64_t selectedTool_ = 1;
  std::int64_t selectedColor_ = 4;
  bool showedCustomCursor_ = true;
  bool cursorIsEraser_ = false;

  Path localPath_;  // the local stroke being drawn, or the last one
  bool localDragging_ = false;
  std::optional<QPointF> pressPoint_;  // the left button is down here; no stroke before a move
  // The local stroke's colour and standard width as the wire carries them.
  halvex::annotation::RgbaColor localColor_;
  double localStandardWidth_ = 0;
  bool reporting_ = false;
  bool dropRequested_ = false;
  bool ignoreEndLine_ = true;      // a redraw leaves out the local stroke in progress
  std::vector<Path> drawedPaths_;  // painted list, in finishing order
  std::vector<Path> remoteLines_;  // remote line table

  QImage cache_;  // the painted list, drawn once; rebuilt when `cacheDirty_`
  bool cacheDirty_ = true;
  std::optional<QRegion> paintedRegion_;  // shown pixels of cache_, computed lazily
  bool shaped_ = false;                   // setShapedOnOpaqueScreen
  QImage opaqueCache_;                    // cache_ without alpha, made with paintedRegion_
  QRegion progressRegion_;                // outline of the local stroke in progress
  std::function<void()> visibleRegionChanged_;

  halvex::NotificationObservation observation_;
};
