#pragma once

#include <QImage>
#include <QRect>
#include <QThreadPool>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/sources/share_sources.h"

// Which source a picture is for: a display (by its root frame) or a window (by its number).
struct PictureRequest {
  std::uint64_t shareType = 0;
  std::int64_t uniqueId = 0;
  QRect rootFrame;  // displays only
};

// Reads the pictures of displays and windows on worker threads, one task per source, and hands
// each result to the main thread. The workers touch nothing but the provider (made for concurrent
// picture reads) and their own request; results reach `deliver` on the main thread, never after
// the loader is gone.
class SourcePictureLoader {
 public:
  // Picture size: twice the cell, for screens of double density.
  static constexpr QSize kPictureSize{400, 268};
  static constexpr int kIconSize = 32;
  using Delivery =
      std::function<void(const PictureRequest& request, const QImage& picture, const QImage& icon)>;

  SourcePictureLoader(std::shared_ptr<halvex::platform::ShareSourceProvider> sources,
                      Delivery deliver);
  ~SourcePictureLoader();
  SourcePictureLoader(const SourcePictureLoader&) = delete;
  SourcePictureLoader& operator=(const SourcePictureLoader&) = delete;

  void load(const std::vector<PictureRequest>& requests);
  // Blocks until every queued read has finished (its delivery may still be on the main queue).
  void waitForDone();

 private:
  std::shared_ptr<halvex::platform::ShareSourceProvider> sources_;
  Delivery deliver_;
  // Main thread only: cleared by the destructor so that queued deliveries drop their result.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  QThreadPool pool_;
};
