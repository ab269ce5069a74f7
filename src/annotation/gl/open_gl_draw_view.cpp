#include "annotation/gl/open_gl_draw_view.h"

#include <QMouseEvent>
#include <QOpenGLContext>

#include "annotation/gl/whiteboard_codes.h"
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

OpenGLDrawView::OpenGLDrawView(const QRect& frame, QWidget* parent) : QOpenGLWidget(parent) {
  setGeometry(frame);
  initAction();
}

OpenGLDrawView::OpenGLDrawView(const QRect& frame, const NotificationInfo& config, QWidget* parent)
    : QOpenGLWidget(parent) {
  if (const auto* transparent = message::member(config, "Transparent"))
    bTransparentground_ = message::readBool(transparent);
  setGeometry(frame);
  initAction();
}

OpenGLDrawView::~OpenGLDrawView() {
  observation_.stop();
  releaseGl();
}

void OpenGLDrawView::initAction() {
  // The shared context must exist before this view's window makes its own, so that the window's
  // context and this view's join its share group.
  platform::GlobleOpenGLContext* shared = platform::GlobleOpenGLContext::shareInstance();
  if (!shared) logNoOpenGlOnce(QStringLiteral("no OpenGL context can be made"));
  QSurfaceFormat format = platform::GlobleOpenGLContext::requestedFormat();
  setFormat(format);
  // The framebuffer keeps what was drawn: each paint only adds the new pieces of the strokes.
  setUpdateBehavior(QOpenGLWidget::PartialUpdate);
  if (bTransparentground_) {
    setAttribute(Qt::WA_AlwaysStackOnTop);
    setAttribute(Qt::WA_TranslucentBackground);
  }

  setRedraw();
  drawingRemoteCommands_.clear();
  completedCommands_.clear();
  undoedCommands_.clear();
  selectedTool_ = HXWhiteboardToolPen;
  selectedColor_ = HXWhiteboardColorBlue;
  useCursorImage("wb_cursor_pen", QPoint(0, 0));
  setBShowedCustomCursor(true);
  observation_.observe(kHXWhiteboardToolbarSelectedChangedNotificaton,
                       [this](const Notification& n) { toolbarSelectedChange(n); });
}

QColor OpenGLDrawView::colorForColorIndex(std::int64_t index) {
  switch (index) {
    case HXWhiteboardColorYellow:
      return QColor(255, 199, 102);
    case HXWhiteboardColorBlack:
      return QColor(24, 24, 24);
    case HXWhiteboardColorBlue:
      return QColor(32, 129, 191);
    default:
      return QColor(255, 102, 102);
  }
}

QColor OpenGLDrawView::backgroundColor() const {
  if (bTransparentground_) return QColor::fromRgbF(0, 0, 0, 0);
  return QColor::fromRgbF(kBackgroundGrey, kBackgroundGrey, kBackgroundGrey, 1);
}

void OpenGLDrawView::toolbarSelectedChange(const Notification& notification) {
  const std::int64_t tool =
      message::readInt64(message::member(notification.userInfo, kToolIndexKey));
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
  selectedColor_ = message::readInt64(message::member(notification.userInfo, kColorIndexKey));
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
  update();
}

void OpenGLDrawView::clear() {
  completedCommands_.clear();
  drawingRemoteCommands_.clear();
  undoedCommands_.clear();
  localCommand_.reset();
  localTails_.clear();
  setRedraw();
}

void OpenGLDrawView::initializeGL() {
  // The context is about to go (the view leaves its window): free the GL objects while it can.
  connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, &OpenGLDrawView::releaseGl,
          Qt::UniqueConnection);
  QString error;
  if (!renderer_.initialize(&error)) {
    logNoOpenGlOnce(error);
    return;
  }
  renderer_.applyCanvasState();
  const QColor background = backgroundColor();
  renderer_.clear(background.redF(), background.greenF(), background.blueF(), background.alphaF());
}

void OpenGLDrawView::releaseGl() {
  if (!renderer_.ready() || !context()) return;
  makeCurrent();
  renderer_.release();
  doneCurrent();
}

void OpenGLDrawView::resizeGL(int, int) {
  // A new size brings a new framebuffer whose contents are undefined.
  bRedrawing_ = true;
}

void OpenGLDrawView::paintGL() {
  if (!renderer_.ready()) return;
  renderer_.applyCanvasState();
  if (bRedrawing_) {
    const QColor background = backgroundColor();
    renderer_.clear(background.redF(), background.greenF(), background.blueF(),
                    background.alphaF());
    bRedrawing_ = false;
    return;
  }
  for (const CommandPtr& tail : localTails_) tail->draw(renderer_);
  localTails_.clear();
  if (localCommand_) localCommand_->draw(renderer_);
  for (const CommandPtr& command : drawingRemoteCommands_)
    if (!command->isSaveOnly()) command->draw(renderer_);
  std::erase_if(drawingRemoteCommands_, [](const CommandPtr& c) { return c->finished(); });
}

QPointF OpenGLDrawView::locationOf(const QMouseEvent* event) const {
  const QPointF at = event->position();
  return {at.x(), height() - at.y()};
}

void OpenGLDrawView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QOpenGLWidget::mousePressEvent(event);
  panning_ = true;
  onPan(PanState::Began, locationOf(event));
}

void OpenGLDrawView::mouseMoveEvent(QMouseEvent* event) {
  if (!panning_ || !(event->buttons() & Qt::LeftButton))
    return QOpenGLWidget::mouseMoveEvent(event);
  onPan(PanState::Changed, locationOf(event));
}

void OpenGLDrawView::mouseReleaseEvent(QMouseEvent* event) {
  if (!panning_ || event->button() != Qt::LeftButton)
    return QOpenGLWidget::mouseReleaseEvent(event);
  panning_ = false;
  // The delegate may remove this view while it sends the stroke; nothing follows the call.
  onPan(PanState::Ended, locationOf(event));
}

}  // namespace halvex::annotation
