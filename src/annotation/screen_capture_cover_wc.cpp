#include "annotation/screen_capture_cover_wc.h"

#include "annotation/screen_grab.h"
#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "platform/geometry/screens.h"
#include "platform/log/system_log.h"
#include "platform/pointer/pointer_grab.h"
#include "platform/window/compositing.h"
#include "platform/window/platform_window.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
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
  pointerGrab_.setLost([this] {
    UILogImpl("UI", UILogLevelWarning,
              "cover: the pointer was taken by another client; drawing on a still picture");
    grabRefused_ = true;
    updatePresentation();
  });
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
  // The rectangle counts downward from the top edge: Qt's global coordinates, or, while part of
  // the display is shared, coordinates relative to the top-left corner of the cover's screen.
  QRectF global = rect;
  const platform::ScreenList& screens = platform::ScreenList::instance();
  if (isPartialSharing_) {
    const QRectF coverScreen = screens.space().toQt(screenFrameOfWindow());
    global.translate(coverScreen.topLeft());
  }
  for (const platform::Screen& screen : screens.screens()) {
    if (!screen.qtGeometry.contains(global)) continue;
    const QRect windowGeometry = platform::roundedRect(screen.qtGeometry);
    if (window_->geometry() != windowGeometry) {
      window_->setBackdrop(QImage());  // a picture of another place
      window_->setGeometry(windowGeometry);
    }
    annotationView_->setGeometry(
        platform::roundedRect(global.translated(-screen.qtGeometry.topLeft())));
    updatePresentation();
    return;
  }
  // No screen holds the rectangle whole: window and canvas keep their frames.
}

namespace {

// A shape that shows nothing: X shows a window with no shape at all whole (black where it is
// transparent), so the cover keeps one pixel outside itself while it must stay mapped.
const QRegion kNothingShown(-1, -1, 1, 1);

}  // namespace

void ScreenCaptureCoverWC::updatePresentation() {
  // Showing the cover runs the canvas's changes, which ask for this again before the window is
  // mapped: those requests are taken up once the present pass is over.
  if (presenting_) {
    presentAgain_ = true;
    return;
  }
  presenting_ = true;
  do {
    presentAgain_ = false;
    present();
  } while (presentAgain_);
  presenting_ = false;
}

void ScreenCaptureCoverWC::present() {
  const bool catching =
      shown_ && !platform_->ignoresMouseEvents() && platform_->needsVisibleShape();
  if (!catching) stopCatching();
  if (!shown_) {
    if (platform_->isVisible()) platform_->orderOut();
    return;
  }
  if (!platform_->needsVisibleShape()) {
    if (annotationView_) annotationView_->setShapedOnOpaqueScreen(false);
    platform_->clearVisibleShape();
    if (!platform_->isVisible()) platform_->orderFront();
    return;
  }
  if (annotationView_) annotationView_->setShapedOnOpaqueScreen(!window_->hasBackdrop());
  const QRegion strokes = annotationView_
                              ? annotationView_->visibleRegion().translated(annotationView_->pos())
                              : QRegion();
  if (!catching) {
    if (strokes.isEmpty()) {
      // Nothing to show: nothing mapped.
      if (platform_->isVisible()) platform_->orderOut();
      return;
    }
    platform_->setVisibleShape(strokes);
    if (!platform_->isVisible()) platform_->orderFront();
    return;
  }
  // Drawing without a compositor: X gives input only inside a window's shape, so the cover takes
  // the pointer with an active grab and stays shaped to its strokes; the screen stays live.
  if (window_->hasBackdrop()) {
    // The grab was refused: the still picture of the screen beneath takes the mouse everywhere.
    platform_->setVisibleShape(QRegion(window_->rect()));
    if (!platform_->isVisible()) platform_->orderFront();
    return;
  }
  platform_->setVisibleShape(strokes.isEmpty() ? kNothingShown : strokes);
  if (!platform_->isVisible()) platform_->orderFront();
  startCatching();
}

void ScreenCaptureCoverWC::startCatching() {
  if (pointerGrab_.held()) return;
  if (grabRefused_) {
    // The picture went with a move of the cover: a new one of the new place.
    if (!backdropPending_ && !backdropFailed_) takeBackdrop();
    return;
  }
  std::string why;
  switch (pointerGrab_.take(window_.get(), &why)) {
    case platform::PointerGrab::Outcome::Taken:
    case platform::PointerGrab::Outcome::NoServer:
      return;
    case platform::PointerGrab::Outcome::Refused:
      break;
  }
  grabRefused_ = true;
  UILogImpl("UI", UILogLevelWarning,
            "cover: the pointer could not be taken ({}); drawing on a still picture of the screen",
            why);
  takeBackdrop();
}

void ScreenCaptureCoverWC::stopCatching() {
  pointerGrab_.release();
  grabRefused_ = false;
  backdropFailed_ = false;
  if (backdropPending_) ++backdropGeneration_;  // a picture on its way is of no use now
  backdropPending_ = false;
  if (window_->hasBackdrop()) window_->setBackdrop(QImage());
}

void ScreenCaptureCoverWC::takeBackdrop() {
  backdropPending_ = true;
  const unsigned generation = ++backdropGeneration_;
  halvex::annotation::grabScreenBeneathOurWindows(
      window_->geometry(), platform::levelValue(platform::WindowLevel::Cover) - 1,
      [this, alive = alive_, generation](QImage picture) {
        if (!*alive || generation != backdropGeneration_) return;
        backdropPending_ = false;
        if (!shown_) return;
        if (picture.isNull()) {
          // A black screen would hide everything: the cover stays shaped to its strokes.
          UILogImpl("UI", UILogLevelWarning,
                    "cover: the screen beneath could not be read; drawing only on strokes");
          backdropFailed_ = true;
          return;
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
