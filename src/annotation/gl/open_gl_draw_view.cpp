#include "annotation/gl/open_gl_draw_view.h"

#include <QMouseEvent>

#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "kit/categories/halvex_image.h"
#include "platform/gl/globle_opengl_context.h"
#include "platform/view/cursors.h"
#include "shell/log/ui_log.h"
#include "shell/message/value_readers.h"

namespace halvex::annotation {

namespace {

// Light grey 245/255, the opaque canvas and the eraser's colour on it.
constexpr double kBackgroundGrey = 245.0 / 255.0;

// Once per process: every view without OpenGL would say the same.
void logNoOpenGlOnce(const QString& why) {
  static bool logged = false;
  if (logged) return;
  logged = true;
  UILogImpl("UI", UILogLevelError, "OpenGL stroke view draws nothing: {}", why.toStdString());
}

}  // namespace

OpenGLDrawView::OpenGLDrawView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
  initAction();
}

OpenGLDrawView::OpenGLDrawView(const QRect& frame, const NotificationInfo& config, QWidget* parent)
    : QWidget(parent) {
  if (const auto* transparent = message::member(config, "Transparent"))
    bTransparentground_ = message::readBool(transparent);
  setGeometry(frame);
  initAction();
}

OpenGLDrawView::~OpenGLDrawView() {
  observation_.stop();
  // The surface paints through this view: it goes while the strokes it draws still exist.
  delete surface_;
}

void OpenGLDrawView::initAction() {
  // The shared context must exist before this view's window makes its own, so that the window's
  // context and the surface's join its share group.
  if (platform::GlobleOpenGLContext::shareInstance()) {
    surface_ = new StrokeSurface(this, bTransparentground_,
                                 [this](StrokeRenderer& renderer) { paintStrokes(renderer); });
    surface_->setGeometry(rect());
    // A new framebuffer's contents are undefined.
    surface_->setResized([this] { bRedrawing_ = true; });
  } else {
    logNoOpenGlOnce(QStringLiteral("no OpenGL context can be made"));
  }
  if (bTransparentground_) setAttribute(Qt::WA_TranslucentBackground);

  setRedraw();
  drawingRemoteCommands_.clear();
  completedCommands_.clear();
  undoedCommands_.clear();
  selectedTool_ = HXWhiteboardToolPen;
  selectedColor_ = HXWhiteboardColorBlue;
  useCursorImage("wb_cursor_pen", QPoint(0, 0));
  setBShowedCustomCursor(true);
  observation_.observe(std::string(HXWhiteboardToolbarSelectedChangedNotificaton),
                       [this](const Notification& n) { toolbarSelectedChange(n); });
}

RgbaColor OpenGLDrawView::colorForColorIndex(std::int64_t index) {
  return annotation::colorForColorIndex(index);
}

RgbaColor OpenGLDrawView::backgroundColor() const {
  if (bTransparentground_) return kClearColor;
  return {kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, 1};
}

void OpenGLDrawView::toolbarSelectedChange(const Notification& notification) {
  const std::int64_t tool = message::readInt64(message::member(notification.userInfo, "toolIndex"));
  if (tool == HXWhiteboardToolClear) {
    setRedraw();
  } else {
    selectedTool_ = tool;
    if (tool == HXWhiteboardToolPen || tool == HXWhiteboardToolHighlighter)
      useCursorImage("wb_cursor_pen", QPoint(0, 0));
    else if (tool == HXWhiteboardToolEraser)
      useCursorImage("wb_cursor_clear", QPoint(8, 8));
    setBShowedCustomCursor(true);
  }
  selectedColor_ = message::readInt64(message::member(notification.userInfo, "colorIndex"));
}

void OpenGLDrawView::useCursorImage(const char* name, QPoint hotSpot) {
  customCursor_ = Halvex::imageNamed(QString::fromLatin1(name));
  customCursorHotSpot_ = hotSpot;
}

void OpenGLDrawView::setBShowedCustomCursor(bool showed) {
  bShowedCustomCursor_ = showed;
  applyCursor();
}

void OpenGLDrawView::applyCursor() {
  if (bShowedCustomCursor_ && !customCursor_.isNull())
    platform::setViewCursor(this, customCursor_, customCursorHotSpot_);
  else
    platform::resetViewCursor(this);
}

void OpenGLDrawView::setRedraw() {
  bRedrawing_ = true;
  requestDisplay();
}

void OpenGLDrawView::clear() {
  completedCommands_.clear();
  drawingRemoteCommands_.clear();
  undoedCommands_.clear();
  localCommand_.reset();
  localTails_.clear();
  setRedraw();
}

void OpenGLDrawView::requestDisplay() {
  if (surface_) surface_->update();
}

QImage OpenGLDrawView::grabFramebuffer() {
  return surface_ ? surface_->grabFramebuffer() : QImage();
}

void OpenGLDrawView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (surface_) surface_->setGeometry(rect());
}

void OpenGLDrawView::paintStrokes(StrokeRenderer& renderer) {
  if (bRedrawing_) {
    const RgbaColor background = backgroundColor();
    renderer.clear(static_cast<float>(background.red), static_cast<float>(background.green),
                   static_cast<float>(background.blue), static_cast<float>(background.alpha));
    bRedrawing_ = false;
    return;
  }
  for (const CommandPtr& tail : localTails_) tail->draw(renderer);
  localTails_.clear();
  if (localCommand_) localCommand_->draw(renderer);
  for (const CommandPtr& command : drawingRemoteCommands_)
    if (!command->isSaveOnly()) command->draw(renderer);
  std::erase_if(drawingRemoteCommands_, [](const CommandPtr& c) { return c->finished(); });
}

QPointF OpenGLDrawView::locationOf(const QMouseEvent* event) const {
  const QPointF at = event->position();
  return {at.x(), height() - at.y()};
}

void OpenGLDrawView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  panning_ = true;
  onPan(PanState::Began, locationOf(event));
}

void OpenGLDrawView::mouseMoveEvent(QMouseEvent* event) {
  if (!panning_ || !(event->buttons() & Qt::LeftButton)) return QWidget::mouseMoveEvent(event);
  onPan(PanState::Changed, locationOf(event));
}

void OpenGLDrawView::mouseReleaseEvent(QMouseEvent* event) {
  if (!panning_ || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  panning_ = false;
  // The delegate may remove this view while it sends the stroke; nothing follows the call.
  onPan(PanState::Ended, locationOf(event));
}

}  // namespace halvex::annotation
