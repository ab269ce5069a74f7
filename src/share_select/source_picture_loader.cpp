#include "share_select/source_picture_loader.h"

#include <QRunnable>

#include "platform/runloop/run_loop.h"

using halvex::platform::RunLoop;

SourcePictureLoader::SourcePictureLoader(
    std::shared_ptr<halvex::platform::ShareSourceProvider> sources, Delivery deliver)
    : sources_(std::move(sources)), deliver_(std::move(deliver)) {
  // X serves one request at a time per connection, but reading and scaling overlap well across a
  // few connections; more threads than this only queue at the server.
  pool_.setMaxThreadCount(4);
}

SourcePictureLoader::~SourcePictureLoader() {
  *alive_ = false;
  pool_.waitForDone();
}

void SourcePictureLoader::waitForDone() { pool_.waitForDone(); }

void SourcePictureLoader::load(const std::vector<PictureRequest>& requests) {
  for (const PictureRequest& request : requests) {
    auto sources = sources_;
    std::weak_ptr<bool> alive = alive_;
    Delivery* deliver = &deliver_;
    pool_.start([sources, request, alive, deliver] {
      QImage picture;
      QImage icon;
      if (request.shareType == 0) {
        picture = sources->displayPicture(request.rootFrame, kPictureSize);
      } else {
        auto result = sources->windowPicture(
            static_cast<halvex::platform::WindowNumber>(request.uniqueId), kPictureSize, kIconSize);
        picture = std::move(result.picture);
        icon = std::move(result.icon);
      }
      RunLoop::post([alive, deliver, request, picture, icon] {
        // The loader (and with it `deliver`) is gone once `alive` is false or expired.
        const auto token = alive.lock();
        if (token && *token) (*deliver)(request, picture, icon);
      });
    });
  }
}
