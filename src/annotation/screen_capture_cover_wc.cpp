#include "annotation/screen_capture_cover_wc.h"

#include "annotation/screen_grab.h"
#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "platform/geometry/screens.h"
#include "platform/log/system_log.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/value_readers.h"

namespace message = halvex::message;
namespace platform = halvex::platform;
using halvex::annotation::StrokeMessage;

ScreenCaptureCoverWC::ScreenCaptureCoverWC(halvex::annotation::MessageSender sender)
    : sender_(sender ? std::move(sender) : halvex::annotation::linkSender()),
      window_(std::make_unique<HXKeyWindow>()) {
  platform::WindowOptions options;
  options.kind = platform::WindowKind::AnnotationCover;
  options.level = platform::levelValue(platform::WindowLevel::Cover);
  options.transparent = true;
  // Covers the shared screen and lets clicks through while the mouse tool is on: no manager
  // frame, never moved or focused by the manager.
  options.overrideRedirect = true;
  options.takesFocus = false;
  platform_ = platform::PlatformWindow::attach(window_.get(), options);
  window_->setWindowTitle(QStringLiteral("ScreenCaptureCoverWC"));
  const platform::Screen primary = platform::ScreenList::instance().primary();
  if (!primary.qtGeometry.isEmpty())
    window_->setGeometry(platform::roundedRect(primary.qtGeometry));
  connect(&platform::Compositing::instance(), &platform::Compositing::activeChanged, this,
          [this] { updatePresentation(); });
  observation_.observe(
      std::string(halvex::annotation::HXWhiteboardToolbarSelectedChangedNotificaton),
      [this](const halvex::Notification& note) {
        const std::int64_t tool = message::readInt64(message::member(note.userInfo, "toolIndex"));
        if (tool == halvex::annotation::HXWhiteboardToolPen ||
            tool == halvex::annotation::HXWhiteboardToolHighlighter ||
            tool == halvex::annotation::HXWhiteboardToolEraser)
          lastTool_ = tool;
        lastColor_ = message::readInt64(message::member(note.userInfo, "colorIndex"));
      });
}

void ScreenCaptureCoverWC::setWindowFrame(const QRectF& yUpFrame) {
  platform_->setFrame(yUpFrame);
  window_->setBackdrop(QImage());  // a picture of another place
  window_->update();
  updatePresentation();
}

ScreenCaptureCoverWC::~ScreenCaptureCoverWC() {
  *alive_ = false;
  if (annotationView_) annotationView_->setDelegate(nullptr);
}

QRectF ScreenCaptureCoverWC::screenFrameOfWindow() const {
  const platform::ScreenList& screens = platform::ScreenList::instance();
  if (auto screen = screens.screenContaining(platform_->frame().center())) return screen->frame;
  // A window on no screen is placed on the primary display.
  return screens.primary().frame;
}

void ScreenCaptureCoverWC::show() {
  setIgnoresMouse(bUseMouseNow_);
  if (!annotationView_) {
    annotationView_ = new HXAnnotationView(window_.get());
    annotationView_->setGeometry(QRect());  // made with a zero frame, sized below
    annotationView_->setDelegate(this);
    annotationView_->setVisibleRegionChanged([this] { updatePresentation(); });
    annotationView_->applyToolbarSelection(lastTool_, lastColor_);
    annotationView_->setBShowedCustomCursor(!bUseMouseNow_);
    annotationView_->show();
  }
  if (annotationView_->width() <= 0 || annotationView_->height() <= 0) {
    platform_->setFrame(screenFrameOfWindow());
    // Until the main client names a rectangle the canvas covers the whole screen, so that what
    // the user draws is never lost on a canvas of no size.
    annotationView_->setGeometry(window_->rect());
  }
  setAnnotationViewRect(annotationViewRect_);
  shown_ = true;
  updatePresentation();
  UILogImpl("UI", UILogLevelInfo, "{} frame:{}", "-[ScreenCaptureCoverWC show]",
            message::rectToText(annotationViewRect_));
}

void ScreenCaptureCoverWC::hide() {
  shown_ = false;  // first, so that nothing below maps the cover again on its way out
  setIgnoresMouse(true);
  if (annotationView_) {
    annotationView_->dropWhenIdle();
    annotationView_ = nullptr;
  }
  ++backdropGeneration_;
  updatePresentation();
  UILogImpl("UI", UILogLevelInfo, "{}", "-[ScreenCaptureCoverWC hide]");
}

void ScreenCaptureCoverWC::setIgnoresMouse(bool ignores) {
  platform_->setIgnoresMouseEvents(ignores);
  updatePresentation();
}

void ScreenCaptureCoverWC::setCanvasCursorShown(bool shown) {
  if (annotationView_) annotationView_->setBShowedCustomCursor(shown);
}

void ScreenCaptureCoverWC::recieveMessage(const JsonValue& dictionary) {
  // The key takes effect before anything else in the dictionary is read.
  if (const JsonValue* useMouse = message::member(dictionary, "useMouse")) {
    const bool passThrough = message::readBool(useMouse);
    bUseMouseNow_ = passThrough;
    setIgnoresMouse(passThrough);
    setCanvasCursorShown(!passThrough);
  }
  const std::int64_t target = message::readInt64(message::member(dictionary, kActionTarget));
  const std::int64_t type = message::readInt64(message::member(dictionary, kActionType));
  const JsonValue* value = message::member(dictionary, kActionValue);
  if (target == HXActionTargetAnnotationBar) {
    if (type == HXActionTypeRect) {
      if (const auto rect = message::readRectText(value)) setAnnotationViewRect(*rect);
    }
    return;
  }
  if (target != HXActionTargetScreenCapture) return;
  switch (type) {
    case HXActionTypeCoverClear:
      if (annotationView_) annotationView_->clear();
      break;
    case HXActionTypeStrokeIn:
      if (value) handleWhiteBoardWSMessage(*value);
      break;
    case HXActionTypeMousePassThrough: {
      // Leaves the stored useMouse setting alone: the next show returns to it.
      const bool passThrough = message::readBool(value);
      setIgnoresMouse(passThrough);
      setCanvasCursorShown(!passThrough);
      break;
    }
    default:
      break;
  }
}

void ScreenCaptureCoverWC::setAnnotationViewRect(const QRectF& rect) {
  annotationViewRect_ = rect;
  if (!annotationView_) return;  // applied at the next show
  if (!message::isUsableFrame(rect)) return;
  QRectF global = rect;
  // While part of the display is shared the rectangle is relative to the cover's screen.
  if (isPartialSharing_) global.translate(screenFrameOfWindow().topLeft());
  const platform::ScreenList& screens = platform::ScreenList::instance();
  for (const platform::Screen& screen : screens.screens()) {
    if (!screen.frame.contains(global)) continue;
    const QRect windowGeometry = platform::roundedRect(screen.qtGeometry);
    if (window_->geometry() != windowGeometry) {
      window_->setBackdrop(QImage());  // a picture of another place
      window_->setGeometry(windowGeometry);
    }
    const QRectF qtRect = screens.space().toQt(global);
    annotationView_->setGeometry(
        platform::roundedRect(qtRect.translated(-screen.qtGeometry.topLeft())));
    updatePresentation();
    return;
  }
  // No screen holds the rectangle whole: window and canvas keep their frames.
}

void ScreenCaptureCoverWC::updatePresentation() {
  if (!shown_) {
    window_->setBackdrop(QImage());
    if (platform_->isVisible()) platform_->orderOut();
    return;
  }
  if (!platform_->needsVisibleShape()) {
    window_->setBackdrop(QImage());
    platform_->clearVisibleShape();
    if (!platform_->isVisible()) platform_->orderFront();
    return;
  }
  if (!platform_->ignoresMouseEvents()) {
    // Drawing without a compositor: the cover must take the mouse everywhere, and X takes input
    // only inside a window's shape, so it covers the screen and shows what lies beneath it.
    if (window_->hasBackdrop()) {
      platform_->setVisibleShape(QRegion(window_->rect()));
      if (!platform_->isVisible()) platform_->orderFront();
      return;
    }
    if (!backdropPending_) takeBackdrop();
    // Until the picture is there the cover stays shaped to its strokes.
  } else {
    window_->setBackdrop(QImage());
  }
  const QRegion region = annotationView_
                             ? annotationView_->visibleRegion().translated(annotationView_->pos())
                             : QRegion();
  if (region.isEmpty()) {
    // An empty shape would show the whole window black: nothing to show, nothing mapped.
    if (platform_->isVisible()) platform_->orderOut();
    return;
  }
  platform_->setVisibleShape(region);
  if (!platform_->isVisible()) platform_->orderFront();
}

void ScreenCaptureCoverWC::takeBackdrop() {
  backdropPending_ = true;
  const unsigned generation = ++backdropGeneration_;
  halvex::annotation::grabScreenBeneathOurWindows(
      window_->geometry(), platform::levelValue(platform::WindowLevel::Cover) - 1,
      [this, alive = alive_, generation](QImage picture) {
        if (!*alive) return;
        backdropPending_ = false;
        if (generation != backdropGeneration_ || !shown_) return;
        if (picture.isNull()) {
          UILogImpl("UI", UILogLevelWarning,
                    "cover: the screen beneath could not be read; drawing only on strokes");
          picture = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
          picture.fill(Qt::transparent);
        }
        window_->setBackdrop(picture);
        updatePresentation();
      });
}

void ScreenCaptureCoverWC::didDrawLineInWhiteboard(
    HXAnnotationView*, const halvex::annotation::RgbaColor& color, double width,
    const std::vector<halvex::annotation::StandardPoint>& points, bool isStart, bool isFinish) {
  const std::string text =
      halvex::annotation::writeStrokeText(color, width, points, isStart, isFinish);
  platform::systemLog("--212--- " + text);
  openGLViewSendDrawStr(text);
}

void ScreenCaptureCoverWC::openGLViewSendDrawStr(const std::string& text) {
  sender_(JsonValue{{kActionTarget, HXActionTargetScreenCapture},
                    {kActionType, HXActionTypeStrokeOut},
                    {kActionValue, text}});
}

void ScreenCaptureCoverWC::handleWhiteBoardWSMessage(const JsonValue& value) {
  if (!annotationView_) return;
  const StrokeMessage stroke = halvex::annotation::readStrokeText(value, userId_);
  switch (stroke.kind) {
    case StrokeMessage::Kind::Line:
      annotationView_->drawLineWithSequenceId(stroke.sequenceId, stroke.color, stroke.width,
                                              stroke.points, stroke.flags);
      break;
    case StrokeMessage::Kind::Clear:
      annotationView_->clear();
      break;
    case StrokeMessage::Kind::Ignored:
      break;
  }
}
