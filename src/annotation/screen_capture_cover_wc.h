#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <memory>
#include <optional>
#include <string>

#include "annotation/annotation_send.h"
#include "annotation/hx_annotation_view.h"
#include "annotation/hx_key_window.h"
#include "common/notification_center/notification_center.h"
#include "platform/pointer/pointer_grab.h"
#include "shell/message/json_value_fwd.h"

namespace halvex::platform {
class PlatformWindow;
}

// The cover window's controller: shows and hides the canvas, switches the mouse pass-through,
// places the canvas from the annotation rectangle, and is both ends of the stroke text (the
// writer for local strokes, the reader for strokes from the main client).
//
// The cover is mapped while annotation is shown (show to hide). Without a compositing manager it
// is shaped to its strokes; while the user draws it takes the pointer with an active grab, so the
// screen beneath stays live. Only when the grab is refused does it show a still picture of the
// screen beneath (transparent pixels would show black) and take the mouse everywhere.
// Main thread only.
class ScreenCaptureCoverWC : public QObject, public HXAnnotationViewDelegate {
 public:
  explicit ScreenCaptureCoverWC(halvex::annotation::MessageSender sender = {});
  ~ScreenCaptureCoverWC() override;

  void show();
  void hide();
  // Sets the cover's frame (y-up global coordinates); the canvas keeps its frame.
  void setWindowFrame(const QRectF& yUpFrame);
  // A message for the cover, or the in-process dictionary {"useMouse": bool}.
  void recieveMessage(const JsonValue& message);
  // The annotation rectangle, its y counted downward from the top edge: global top-left
  // coordinates (or, while part of the display is shared, relative to the top-left corner of the
  // cover's screen). Stored as given; applied at each call and at each show.
  void setAnnotationViewRect(const QRectF& rect);
  QRectF annotationViewRect() const { return annotationViewRect_; }

  void setIsPartialSharing(bool partial) { isPartialSharing_ = partial; }
  bool isPartialSharing() const { return isPartialSharing_; }
  void setUserId(const std::optional<std::string>& userId) { userId_ = userId; }
  const std::optional<std::string>& userId() const { return userId_; }

  HXKeyWindow* window() const { return window_.get(); }
  halvex::platform::PlatformWindow* platformWindow() const { return platform_; }
  HXAnnotationView* annotationView() const { return annotationView_; }
  bool useMouseNow() const { return bUseMouseNow_; }
  bool isShown() const { return shown_; }

  void didDrawLineInWhiteboard(HXAnnotationView* view, const halvex::annotation::RgbaColor& color,
                               double width,
                               const std::vector<halvex::annotation::StandardPoint>& points,
                               bool isStart, bool isFinish) override;

 private:
  void setIgnoresMouse(bool ignores);
  void setCanvasCursorShown(bool shown);
  void handleWhiteBoardWSMessage(const JsonValue& value);
  void openGLViewSendDrawStr(const std::string& text);
  // Maps or unmaps the cover and sets its shape for the current state (see the class comment).
  void updatePresentation();
  void present();
  // Takes the pointer while a drawing tool is on without a compositor; falls back to the still
  // picture when the grab is refused.
  void startCatching();
  void stopCatching();
  void takeBackdrop();
  QRectF screenFrameOfWindow() const;

  halvex::annotation::MessageSender sender_;
  std::unique_ptr<HXKeyWindow> window_;
  halvex::platform::PlatformWindow* platform_ = nullptr;
  QPointer<HXAnnotationView> annotationView_;
  bool bUseMouseNow_ = false;
  bool isPartialSharing_ = false;
  bool shown_ = false;
  std::optional<std::string> userId_;
  // The toolbar's last drawing tool and colour: a canvas made by a later show starts with them,
  // so that it draws what the toolbar shows.
  std::int64_t lastTool_ = 1;
  std::int64_t lastColor_ = 4;
  halvex::NotificationObservation observation_;
  QRectF annotationViewRect_;
  // Counts backdrop requests, so a picture that arrives after the state moved on is dropped.
  unsigned backdropGeneration_ = 0;
  bool backdropPending_ = false;
  bool presenting_ = false;    // updatePresentation is under way
  bool presentAgain_ = false;  // and was asked for again meanwhile
  halvex::platform::PointerGrab pointerGrab_;
  // The grab was refused (or lost) while drawing: the still picture stands until drawing stops.
  bool grabRefused_ = false;
  bool backdropFailed_ = false;  // the still picture could not be read: shaped to strokes only
  // A picture asked for before the controller went away finds this false.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
