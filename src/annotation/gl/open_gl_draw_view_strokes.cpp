// The strokes of the OpenGL stroke view: the local user's drag and the batches of other
// participants.
#include <algorithm>

#include "annotation/gl/open_gl_draw_view.h"
#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "shell/log/ui_log.h"

namespace halvex::annotation {

namespace {

// Standard widths of this canvas's local tools (narrower than the other canvas's); any other
// tool erases. The highlighter's half alpha is the shared one.
constexpr double kPenWidth = 2;
constexpr double kHighlighterWidth = 15;
constexpr double kEraserWidth = 25;

// A stroke's first message carries its first five points, later ones three each.
constexpr std::size_t kFirstBatch = 5;
constexpr std::size_t kLaterBatch = 3;

}  // namespace

void OpenGLDrawView::onPan(PanState state, QPointF location) {
  const DrawViewConversions convert = conversions();
  const QPointF clip = convert.glPointFromViewPoint(location);

  if (state == PanState::Began) {
    auto command = std::make_shared<DrawingBezierCommand>(0);
    RgbaColor color = colorForColorIndex(selectedColor_);
    double width = kEraserWidth;
    if (selectedTool_ == HXWhiteboardToolPen) {
      width = kPenWidth;
    } else if (selectedTool_ == HXWhiteboardToolHighlighter) {
      width = kHighlighterWidth;
      color.alpha = kHighlighterAlpha;
    } else {
      color = backgroundColor();
    }
    command->setLineColor(color);
    command->setLineWidth(convert.glWidthFromStandardWidth(width));
    command->setAspect(static_cast<double>(this->width()) / height());
    command->setInitialPoint({clip.x(), clip.y()});
    if (localCommand_ && !localCommand_->pendingVertices().empty())
      localTails_.push_back(localCommand_);
    localCommand_ = std::move(command);
    return;
  }
  if (!localCommand_) return;  // a drag that began before the view was cleared
  // Everything the delegate needs is copied out first: its send runs a nested loop in which
  // messages may clear this view or remove it.
  const CommandPtr command = localCommand_;
  const auto toStandard = [&](std::size_t count) {
    const auto& points = command->getTrackPoints();
    count = std::min(count, points.size());
    std::vector<StandardPoint> out;
    out.reserve(count);
    for (auto it = points.end() - static_cast<std::ptrdiff_t>(count); it != points.end(); ++it) {
      const QPointF standard = convert.standardPointFromGlPoint(QPointF(it->x, it->y));
      out.push_back({standard.x(), standard.y()});
    }
    return out;
  };
  const double width = convert.standardWidthFromGlWidth(command->lineWidth());

  if (state == PanState::Changed) {
    if (!command->moveToPoint({clip.x(), clip.y()})) return;
    requestDisplay();
    const std::size_t n = command->getTrackPoints().size();
    const bool isStart = n < kFirstBatch + 1;
    const auto points = toStandard(isStart ? kFirstBatch : kLaterBatch);
    if (delegate_)
      delegate_->didDrawLineInWhiteboard(this, command->lineColor(), width, points, isStart, false);
    return;
  }

  command->moveEnd();
  requestDisplay();
  const std::size_t n = command->getTrackPoints().size();
  const bool isStart = n < kFirstBatch;
  // The points no earlier message carried.
  const std::size_t count = isStart ? n : (n % kLaterBatch + 1) % kLaterBatch;
  std::vector<StandardPoint> points;
  if (count == 0)
    points.push_back(
        {location.x() / this->width() * 1000, (height() - location.y()) / height() * 1000});
  else
    points = toStandard(count);
  if (delegate_)
    delegate_->didDrawLineInWhiteboard(this, command->lineColor(), width, points, isStart, true);
}

void OpenGLDrawView::drawLineWithSequenceId(std::int32_t sequenceId, const RgbaColor& color,
                                            double width, const std::vector<StandardPoint>& points,
                                            std::uint32_t lineFlag) {
  auto found = std::find_if(drawingRemoteCommands_.begin(), drawingRemoteCommands_.end(),
                            [&](const CommandPtr& c) { return c->sequenceId() == sequenceId; });
  CommandPtr command;
  if (found != drawingRemoteCommands_.end()) {
    if (lineFlag & LineFlagStart)
      drawingRemoteCommands_.erase(found);  // the stroke starts again
    else
      command = *found;
  } else if (!(lineFlag & LineFlagStart)) {
    UILogImpl("UI", UILogLevelInfo, "{} ignore the line point without start point",
              "-[OpenGLDrawView drawLineWithSequenceId:color:width:points:lineFlag:]");
    return;
  }

  const DrawViewConversions convert = conversions();
  if (!command) {
    command = std::make_shared<DrawingBezierCommand>(sequenceId);
    command->setLineColor(color);
    command->setLineWidth(convert.glWidthFromStandardWidth(width));
    command->setAspect(kCanvasAspect);
    drawingRemoteCommands_.push_back(command);
  }
  for (const StandardPoint& point : points) {
    const QPointF clip = convert.glPointFromStandardPoint(QPointF(point.x, point.y));
    command->moveToPoint({clip.x(), clip.y()});
  }
  if (lineFlag & LineFlagFinish) {
    command->moveEnd();
    completedCommands_.push_back(command);
  }
  command->setIsSaveOnly(lineFlag & LineFlagSaveOnly);
  if (command->isSaveOnly()) return;
  // A batch that carries the message-level colour and does not finish the line waits for the
  // next paint something else asks for.
  if (!(lineFlag & LineFlagCarriesC) || (lineFlag & LineFlagFinish)) requestDisplay();
  undoedCommands_.clear();
}

}  // namespace halvex::annotation
