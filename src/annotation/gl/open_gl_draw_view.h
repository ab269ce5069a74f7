#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "annotation/gl/draw_view_conversions.h"
#include "annotation/gl/drawing_bezier_command.h"
#include "annotation/gl/open_gl_draw_view_delegate.h"
#include "annotation/gl/stroke_renderer.h"
#include "annotation/gl/stroke_surface.h"
#include "common/notification_center/notification_center.h"

namespace halvex::annotation {

// A whiteboard canvas drawn with OpenGL: the user's drags become smoothed strokes that are
// streamed to the delegate while they are drawn, and strokes of other participants arrive through
// drawLineWithSequenceId(). Tool and colour follow the annotation toolbar's notification.
//
// The canvas is drawn incrementally: each paint adds only the new pieces of the strokes in
// progress to a framebuffer that keeps its contents (partial update); nothing keeps the finished
// picture apart from that framebuffer, so a clear wipes every stroke from the screen.
// The drawing itself happens on a StrokeSurface child (a QOpenGLWidget sharing the process's
// shared context); where no OpenGL context can be made there is no surface: the view takes
// strokes and reports them as ever, draws nothing, and says so once per process in the log.
//
// Main thread only.
class OpenGLDrawView : public QWidget {
  Q_OBJECT

 public:
  using CommandPtr = std::shared_ptr<DrawingBezierCommand>;

  // What the user's drag is doing, as a pan gesture reports it.
  enum class PanState { Began, Changed, Ended, Cancelled };

  explicit OpenGLDrawView(const QRect& frame, QWidget* parent = nullptr);
  // `config` may carry "Transparent" (a truth value): a transparent canvas instead of light grey.
  OpenGLDrawView(const QRect& frame, const NotificationInfo& config, QWidget* parent = nullptr);
  ~OpenGLDrawView() override;

  // A remote stroke batch: width in standard units, points in standard coordinates, flags of
  // LineFlag.
  void drawLineWithSequenceId(std::int32_t sequenceId, const RgbaColor& color, double width,
                              const std::vector<StandardPoint>& points, std::uint32_t lineFlag);
  // Empties every stroke list and clears the canvas.
  void clear();
  // Clears the canvas at the next paint; the stroke lists stay.
  void setRedraw();

  // The user's drag at `location` in view points with y upwards.
  void onPan(PanState state, QPointF location);

  bool bShowedCustomCursor() const { return bShowedCustomCursor_; }
  void setBShowedCustomCursor(bool showed);
  // The cursor image in use, null when none could be loaded.
  const QPixmap& customCursorImage() const { return customCursor_; }
  QPoint customCursorHotSpot() const { return customCursorHotSpot_; }

  std::int64_t selectedTool() const { return selectedTool_; }
  void setSelectedTool(std::int64_t tool) { selectedTool_ = tool; }
  std::int64_t selectedColor() const { return selectedColor_; }
  void setSelectedColor(std::int64_t color) { selectedColor_ = color; }
  bool transparentground() const { return bTransparentground_; }
  bool redrawing() const { return bRedrawing_; }

  // Held weakly: whoever sets a delegate clears it (nullptr) before the delegate goes away.
  OpenGLDrawViewDelegate* delegate() const { return delegate_; }
  void setDelegate(OpenGLDrawViewDelegate* delegate) { delegate_ = delegate; }

  const CommandPtr& localCommand() const { return localCommand_; }
  const std::vector<CommandPtr>& drawingRemoteCommands() const { return drawingRemoteCommands_; }
  const std::vector<CommandPtr>& completedCommands() const { return completedCommands_; }
  const std::vector<CommandPtr>& undoedCommands() const { return undoedCommands_; }

  // The conversions for the view's current bounds.
  DrawViewConversions conversions() const { return {QSizeF(size())}; }
  static RgbaColor colorForColorIndex(std::int64_t index);
  // Light grey 245/255, or no colour at all on a transparent canvas; the eraser draws with it.
  RgbaColor backgroundColor() const;

  // True once the GL side is ready to draw (a context was made and the program linked).
  bool glReady() const { return surface_ && surface_->ready(); }
  // Vertices sent to the driver so far.
  std::size_t uploadedVertexCount() const { return surface_ ? surface_->uploadedVertexCount() : 0; }
  // The OpenGL surface, or nullptr without OpenGL.
  StrokeSurface* surface() const { return surface_; }
  // What the canvas shows, painted up to date; null without OpenGL.
  QImage grabFramebuffer();

  // The width of the canvas is 16:9 for strokes of other participants, whatever the view's shape.
  static constexpr double kCanvasAspect = 16.0 / 9.0;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void initAction();
  void toolbarSelectedChange(const Notification& notification);
  void useCursorImage(const char* name, QPoint hotSpot);
  void applyCursor();
  QPointF locationOf(const QMouseEvent* event) const;
  // Asks the surface for a paint (the view's own update() would not reach it).
  void requestDisplay();
  void paintStrokes(StrokeRenderer& renderer);

  bool bRedrawing_ = false;
  QPixmap customCursor_;
  QPoint customCursorHotSpot_;
  bool bTransparentground_ = false;
  bool bShowedCustomCursor_ = false;
  OpenGLDrawViewDelegate* delegate_ = nullptr;
  std::int64_t selectedTool_ = 1;
  std::int64_t selectedColor_ = 3;
  CommandPtr localCommand_;
  // Earlier local strokes whose last pieces were not painted yet when a new stroke began: drawn at
  // the next paint, then let go, so a quick second stroke never cuts the first one's tail.
  std::vector<CommandPtr> localTails_;
  std::vector<CommandPtr> drawingRemoteCommands_;
  std::vector<CommandPtr> completedCommands_;
  std::vector<CommandPtr> undoedCommands_;
  bool panning_ = false;
  StrokeSurface* surface_ = nullptr;  // a child: owned by the widget tree
  // Last, so no notification reaches a half-destroyed view.
  NotificationObservation observation_;
};

}  // namespace halvex::annotation
