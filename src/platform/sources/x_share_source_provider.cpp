#include <unistd.h>
#include <xcb/composite.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "platform/sources/net_wm_icon.h"
#include "platform/sources/share_sources.h"
#include "platform/sources/window_properties.h"
#include "platform/sources/x_window_reader.h"
#include "platform/window/x_window_ops.h"
#include "platform/x11/xcb_reply.h"

namespace halvex::platform {

namespace {

using x11::fetch;
using x11::XcbReply;

// A window or display larger than this is not read whole for a thumbnail (a 64 MiB reply).
constexpr std::uint64_t kMaxPictureBytes = 64ull << 20;
// Windows that were just redirected get their contents again through Expose: a picture taken
// before they had the chance would show their background only. Counted from the moment the
// server has handled the redirection.
constexpr auto kRedirectSettle = std::chrono::milliseconds(40);

struct ConnectionDeleter {
  void operator()(xcb_connection_t* c) const { xcb_disconnect(c); }
};
using Connection = std::unique_ptr<xcb_connection_t, ConnectionDeleter>;

Connection connect() {
  Connection connection(xcb_connect(nullptr, nullptr));
  if (connection && xcb_connection_has_error(connection.get())) connection.reset();
  return connection;
}

// A Z-pixmap of depth 24 or 32 at 32 bits a pixel, as every TrueColor visual of a current X
// server gives it; anything else is not read. Depth 32 is an ARGB visual, premultiplied as
// XRender draws it: its transparent pixels stay transparent (they are not black).
QImage imageFromReply(xcb_get_image_reply_t* reply, int width, int height) {
  if (!reply || (reply->depth != 24 && reply->depth != 32)) return {};
  const auto bytes = static_cast<std::size_t>(xcb_get_image_data_length(reply));
  if (bytes < static_cast<std::size_t>(width) * height * 4) return {};
  QImage image(width, height,
               reply->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  if (image.isNull()) return {};
  const std::uint8_t* data = xcb_get_image_data(reply);
  const auto stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), data + y * stride, stride);
  return image;
}

std::vector<std::uint32_t> cardinalsOf(const xcb_get_property_reply_t* reply) {
  if (!reply || reply->format != 32 || reply->type != XCB_ATOM_CARDINAL) return {};
  const auto items = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
  std::vector<std::uint32_t> values(items);
  if (items) std::memcpy(values.data(), xcb_get_property_value(reply), items * 4);
  return values;
}

// A piece of a window's _NET_WM_ICON: `count` items from item `offset`.
NetWmIconPart iconPart(xcb_connection_t* c, xcb_window_t window, xcb_atom_t icon,
                       std::size_t offset, std::size_t count) {
  constexpr std::size_t kMaxItem = std::numeric_limits<std::uint32_t>::max();
  NetWmIconPart part;
  if (icon == XCB_ATOM_NONE || offset > kMaxItem || count > kMaxItem) return part;
  auto reply = fetch<xcb_get_property_reply_t>(
      c,
      xcb_get_property(c, 0, window, icon, XCB_ATOM_CARDINAL, static_cast<std::uint32_t>(offset),
                       static_cast<std::uint32_t>(count)),
      xcb_get_property_reply);
  part.items = cardinalsOf(reply.get());
  if (reply && !part.items.empty()) {
    part.totalItems = offset + part.items.size() + reply->bytes_after / 4;
  }
  return part;
}

QImage fitted(QImage image, QSize maxSize) {
  if (image.isNull() || maxSize.isEmpty()) return image;
  if (image.width() <= maxSize.width() && image.height() <= maxSize.height()) return image;
  return image.scaled(maxSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage readImage(xcb_connection_t* connection, xcb_drawable_t drawable, const QRect& area,
                 QSize maxSize) {
  if (area.isEmpty() ||
      static_cast<std::uint64_t>(area.width()) * area.height() * 4 > kMaxPictureBytes) {
    return {};
  }
  auto reply = fetch<xcb_get_image_reply_t>(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable,
                    static_cast<std::int16_t>(area.x()), static_cast<std::int16_t>(area.y()),
                    static_cast<std::uint16_t>(area.width()),
                    static_cast<std::uint16_t>(area.height()), ~0u),
      xcb_get_image_reply);
  return fitted(imageFromReply(reply.get(), area.width(), area.height()), maxSize);
}

class XShareSourceProvider final : public ShareSourceProvider {
 public:
  explicit XShareSourceProvider(Connection lists)
      : lists_(std::move(lists)), reader_(lists_.get()) {
    xcb_connection_t* c = lists_.get();
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(c, &xcb_composite_id);
    if (extension && extension->present) {
      // The version handshake comes before any other request of the extension.
      auto version = fetch<xcb_composite_query_version_reply_t>(
          c, xcb_composite_query_version(c, 0, 4), xcb_composite_query_version_reply);
      hasComposite_ = version != nullptr;
    }
  }

  ~XShareSourceProvider() override {
    std::lock_guard lock(redirectMutex_);
    if (redirectHolds_ > 0) setRedirected(false);
  }

  void prepare() override {
    {
      std::lock_guard lock(listMutex_);
      reader_.prepare();
    }
    // As many picture connections as readers run at once, each with the atoms it needs.
    std::vector<Connection> opened;
    for (int i = 0; i < kPictureConnections; ++i) {
      if (Connection connection = borrow()) {
        atomsOn(connection.get());
        opened.push_back(std::move(connection));
      }
    }
    for (Connection& connection : opened) giveBack(std::move(connection));
  }

  std::vector<DisplaySource> displays() override {
    std::lock_guard lock(listMutex_);
    return reader_.displays();
  }

  std::vector<WindowSource> windows() override {
    std::vector<WindowSource> listed;
    {
      std::lock_guard lock(listMutex_);
      listed = reader_.windows(static_cast<ProcessId>(::getpid()));
    }
    std::lock_guard lock(redirectMutex_);
    // While pictures are read, a window listed anew is redirected as well, before its picture is
    // asked for; otherwise the last listing is what the next pictures are of.
    if (redirectHolds_ == 0) offered_.clear();
    for (const WindowSource& window : listed) offered_.insert(window.number);
    if (redirectHolds_ > 0) {
      redirectOffered();
      xcb_flush(lists_.get());
    }
    return listed;
  }

  std::optional<QRect> windowFrame(WindowNumber number) override {
    std::lock_guard lock(listMutex_);
    return reader_.windowFrame(number);
  }

  QImage displayPicture(const QRect& frame, QSize maxSize) override {
    Connection connection = borrow();
    if (!connection) return {};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    auto geometry = fetch<xcb_get_geometry_reply_t>(
        connection.get(), xcb_get_geometry(connection.get(), root), xcb_get_geometry_reply);
    QImage image;
    if (geometry) {
      const QRect area = frame.intersected(QRect(0, 0, geometry->width, geometry->height));
      image = readImage(connection.get(), root, area, maxSize);
    }
    giveBack(std::move(connection));
    return image;
  }

  WindowPicture windowPicture(WindowNumber number, QSize maxSize, int iconSize) override {
    waitForRedirectToSettle();
    Connection connection = borrow();
    if (!connection) return {};
    xcb_connection_t* c = connection.get();
    const Atoms& atoms = atomsOn(c);
    const auto attributesCookie = xcb_get_window_attributes(c, number);
    const auto geometryCookie = xcb_get_geometry(c, number);
    const auto marginCookie =
        xcb_get_property(c, 0, number, atoms.gtkFrameExtents, XCB_ATOM_CARDINAL, 0, 4);
    auto attributes = fetch<xcb_get_window_attributes_reply_t>(c, attributesCookie,
                                                               xcb_get_window_attributes_reply);
    auto geometry = fetch<xcb_get_geometry_reply_t>(c, geometryCookie, xcb_get_geometry_reply);
    auto margin = fetch<xcb_get_property_reply_t>(c, marginCookie, xcb_get_property_reply);
    WindowPicture result;
    // An unmapped (minimised) window has no contents to read; a vanished one no attributes.
    if (attributes && geometry && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
      // A client-side decorated window: only what is inside its shadow margin.
      const QRect area =
          visibleClientArea(QSize(geometry->width, geometry->height), cardinalsOf(margin.get()));
      result.picture = readImage(c, number, area, maxSize);
    }
    result.icon = iconFromNetWmIcon(
        [c, number, icon = atoms.netWmIcon](std::size_t offset, std::size_t count) {
          return iconPart(c, number, icon, offset, count);
        },
        iconSize);
    giveBack(std::move(connection));
    return result;
  }

  void holdRedirection() override {
    std::lock_guard lock(redirectMutex_);
    if (redirectHolds_++ == 0) setRedirected(true);
  }

  void releaseRedirection() override {
    std::lock_guard lock(redirectMutex_);
    if (redirectHolds_ == 0) return;
    if (--redirectHolds_ == 0) setRedirected(false);
  }

 private:
  // Picture reads that run at once (the picker's pool has as many threads).
  static constexpr int kPictureConnections = 4;

  // Guarded by redirectMutex_. The redirection is sent without waiting for it: the main thread
  // must not queue behind the picture reads at the server. The requests share the list
  // connection (xcb serialises them with the list reads of another thread); an error (a window
  // that went away, or another client's redirection of the same kind) is dropped, as nothing
  // here could do otherwise.
  void setRedirected(bool redirected) {
    if (!hasComposite_) return;
    xcb_connection_t* c = lists_.get();
    // What our windows drew last (the picker's grid) is handled by the server first: once it is
    // busy redirecting the windows, a paint not yet handled would reach the screen after that.
    // A flush is not enough: the server takes no order between the requests of two connections,
    // and under load it may read this one's redirection before the paint on the window
    // connection. One round trip there (main thread, after the grid's paint) settles it.
    if (xcb_connection_t* ours = redirected ? x11::windowConnection() : nullptr) {
      fetch<xcb_get_input_focus_reply_t>(ours, xcb_get_input_focus(ours),
                                         xcb_get_input_focus_reply);
    }
    if (redirected) {
      redirectOffered();
    } else {
      for (const xcb_window_t window : redirected_) {
        xcb_discard_reply(
            c, xcb_composite_unredirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
                   .sequence);
      }
      redirected_.clear();
    }
    xcb_flush(c);
  }

  // Guarded by redirectMutex_. Automatic redirection of each offered window not redirected yet
  // (the client window, inside a manager's frame or not): the server keeps its contents in a
  // pixmap of its own and still paints the screen itself, so a covered window can be read whole.
  // Our own windows are left alone: a redirected window is exposed again, and the picker would
  // paint its whole window a second time. A running compositing manager's manual redirection of
  // the top-level windows stays in force beside it.
  void redirectOffered() {
    xcb_connection_t* c = lists_.get();
    bool sent = false;
    for (const xcb_window_t window : offered_) {
      if (!redirected_.insert(window).second) continue;
      xcb_discard_reply(
          c, xcb_composite_redirect_window_checked(c, window, XCB_COMPOSITE_REDIRECT_AUTOMATIC)
                 .sequence);
      sent = true;
    }
    if (!sent) return;
    // Answered once the server has handled the redirection. The picture reads go out on
    // connections of their own, which the server does not order against this one: read before
    // the redirection (it takes a while on a busy server), a window gave black. An earlier
    // answer nobody waits for yet is dropped: this one comes after it.
    std::lock_guard settle(settleMutex_);
    if (unclaimedAnswer_) xcb_discard_reply(c, *unclaimedAnswer_);
    lastRedirectSent_ = xcb_get_input_focus(c).sequence;
    unclaimedAnswer_ = lastRedirectSent_;
  }

  // Picture threads: until the server has handled the redirection sent before the picture was
  // asked for, and its windows have had the time to paint again. One thread waits for each
  // answer; the others wait for that one. A redirection sent while an answer is awaited has an
  // answer of its own, which the threads asking after it wait for in turn.
  void waitForRedirectToSettle() {
    std::unique_lock lock(settleMutex_);
    const unsigned int target = lastRedirectSent_;
    while (!handledUpTo(target)) {
      if (unclaimedAnswer_) {
        const xcb_get_input_focus_cookie_t cookie{*std::exchange(unclaimedAnswer_, std::nullopt)};
        lock.unlock();
        fetch<xcb_get_input_focus_reply_t>(lists_.get(), cookie, xcb_get_input_focus_reply);
        lock.lock();
        if (!handledUpTo(cookie.sequence)) lastRedirectHandled_ = cookie.sequence;
        handledAt_ = std::chrono::steady_clock::now();
        settled_.notify_all();
      } else {
        settled_.wait(lock);
      }
    }
    const auto ready = handledAt_ + kRedirectSettle;
    lock.unlock();
    const auto now = std::chrono::steady_clock::now();
    if (now < ready) std::this_thread::sleep_for(ready - now);
  }

  // Guarded by settleMutex_. Whether the answer of request `sequence` on the list connection has
  // come (requests on one connection are handled in order); the difference keeps it right across
  // the 32-bit wrap of sequence numbers.
  bool handledUpTo(unsigned int sequence) const {
    return static_cast<int>(lastRedirectHandled_ - sequence) >= 0;
  }

  // The atoms the picture reads use, interned once on the first connection that needs them.
  struct Atoms {
    xcb_atom_t netWmIcon = XCB_ATOM_NONE;
    xcb_atom_t gtkFrameExtents = XCB_ATOM_NONE;
  };
  const Atoms& atomsOn(xcb_connection_t* c) {
    std::call_once(atomsOnce_, [&] {
      const auto icon = xcb_intern_atom(c, 0, 12, "_NET_WM_ICON");
      const auto margin = xcb_intern_atom(c, 0, 18, "_GTK_FRAME_EXTENTS");
      auto iconReply = fetch<xcb_intern_atom_reply_t>(c, icon, xcb_intern_atom_reply);
      auto marginReply = fetch<xcb_intern_atom_reply_t>(c, margin, xcb_intern_atom_reply);
      if (iconReply) atoms_.netWmIcon = iconReply->atom;
      if (marginReply) atoms_.gtkFrameExtents = marginReply->atom;
    });
    return atoms_;
  }

  // Picture connections: one per concurrent reader, reused; a broken one is dropped.
  Connection borrow() {
    {
      std::lock_guard lock(poolMutex_);
      if (!pool_.empty()) {
        Connection connection = std::move(pool_.back());
        pool_.pop_back();
        return connection;
      }
    }
    return connect();
  }

  void giveBack(Connection connection) {
    if (!connection || xcb_connection_has_error(connection.get())) return;
    std::lock_guard lock(poolMutex_);
    pool_.push_back(std::move(connection));
  }

  std::mutex listMutex_;  // guards reader_ (the list reads on lists_)
  Connection lists_;      // xcb serialises its requests across threads
  x11::XWindowReader reader_;
  std::mutex redirectMutex_;  // guards redirectHolds_, offered_ and redirected_
  int redirectHolds_ = 0;
  std::set<xcb_window_t> offered_;     // the windows listed last (pictures are of these)
  std::set<xcb_window_t> redirected_;  // those redirected now
  bool hasComposite_ = false;          // set in the constructor, read-only after
  // Lock order: redirectMutex_, then settleMutex_; settleMutex_ is never held while waiting for
  // the server.
  std::mutex settleMutex_;  // guards the four below
  // The request sent after the last redirection, and the last of those whose answer came (both
  // 0, the connection's first sequence, until a redirection is sent).
  unsigned int lastRedirectSent_ = 0;
  unsigned int lastRedirectHandled_ = 0;
  std::optional<unsigned int> unclaimedAnswer_;  // sent, and no picture thread fetches it yet
  std::chrono::steady_clock::time_point handledAt_;
  std::condition_variable settled_;  // lastRedirectHandled_ moved
  std::once_flag atomsOnce_;
  Atoms atoms_;           // written once under atomsOnce_, read-only after
  std::mutex poolMutex_;  // guards pool_
  std::vector<Connection> pool_;
};

// Says plainly that there is nothing to offer: no X server.
class NullShareSourceProvider final : public ShareSourceProvider {
 public:
  std::vector<DisplaySource> displays() override { return {}; }
  std::vector<WindowSource> windows() override { return {}; }
  std::optional<QRect> windowFrame(WindowNumber) override { return std::nullopt; }
  QImage displayPicture(const QRect&, QSize) override { return {}; }
  WindowPicture windowPicture(WindowNumber, QSize, int) override { return {}; }
  void holdRedirection() override {}
  void releaseRedirection() override {}
};

}  // namespace

std::shared_ptr<ShareSourceProvider> makeShareSourceProvider() {
  // The offscreen platform must not reach for a display the tests did not ask for.
  if (qGuiApp && QGuiApplication::platformName() != QLatin1String("xcb")) {
    return std::make_shared<NullShareSourceProvider>();
  }
  Connection connection = connect();
  if (!connection) return std::make_shared<NullShareSourceProvider>();
  return std::make_shared<XShareSourceProvider>(std::move(connection));
}

}  // namespace halvex::platform
