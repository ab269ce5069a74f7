#pragma once

#include <QRectF>
#include <cstdint>
#include <optional>
#include <string>

#include "annotation/annotation_send.h"
#include "annotation/screen_capture_cover_wc.h"
#include "shell/link/window_targets.h"

// The one way in to the cover window: the router shows, hides and feeds it, the picker sets
// partial sharing and its frame, the toolbar switches the mouse pass-through and reads the
// window's number, frame and scale for its snapshot. Owns the cover's controller for the life of
// the process. Main thread only.
class ScreenCaptureManager final : public ScreenCaptureTarget {
 public:
  // The process's manager, made on first use (at start-up, by the link) and never destroyed.
  static ScreenCaptureManager& shareInstance();

  // Tests make managers of their own with their own sender.
  explicit ScreenCaptureManager(halvex::annotation::MessageSender sender = {});

  void show(const std::optional<std::string>& userId) override;
  void hide() override;
  void recieveMessage(const JsonValue& message) override;
  // The cover's frame in y-up global coordinates, redisplayed; the canvas is not touched.
  void updateWindowsBounds(const QRectF& frame) override;
  std::int64_t getCoverWindowNumber() override;
  void setIsPartialSharing(bool partial) override;
  bool isPartialSharing() const { return isPartialSharing_; }

  // The cover's frame in y-up global coordinates.
  QRectF getCoverWindowFrame() const;
  // The scale factor of the screen that holds the cover; 0 when it is on no screen.
  double getCoverWindowScreenFactor() const;

  ScreenCaptureCoverWC& coverWC() { return coverWC_; }

 private:
  ScreenCaptureCoverWC coverWC_;
  bool isPartialSharing_ = false;
};
