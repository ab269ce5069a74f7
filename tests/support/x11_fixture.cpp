#include "support/x11_fixture.h"

#include <xcb/shape.h>
#include <xcb/xcb_icccm.h>
#include <xcb/xtest.h>

#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/x11/xcb_reply.h"
#include "support/test_env.h"

namespace halvex::test {

namespace {

// xcb replies are malloc-allocated; the platform layer's deleter frees them.
using Free = platform::x11::FreeDeleter;
template <typename T>
using Reply = std::unique_ptr<T, Free>;

template <typename T, typename Cookie, typename Fetch>
Reply<T> fetch(xcb_connection_t* connection, Cookie cookie, Fetch fetchReply) {
  xcb_generic_error_t* error = nullptr;
  Reply<T> reply(fetchReply(connection, cookie, &error));
  std::free(error);
  return reply;
}

// A manager that has just started may drop a window mapped while it still sets itself up: each
// map waits for the frame twice as long as the one before (a healthy manager frames a window in
// milliseconds; a busy machine may take a second).
constexpr std::chrono::milliseconds kFirstManageLimit{100};
constexpr std::chrono::milliseconds kLastManageLimit{3200};

}  // namespace

X11Probe::X11Probe() {
  if (!hasXServer()) return;
  connection_ = xcb_connect(nullptr, &screenNumber_);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screenNumber_ && screens.rem; ++i) xcb_screen_next(&screens);
  root_ = screens.data->root;
}

X11Probe::~X11Probe() {
  if (!connection_) return;
  releaseCompositor();
  xcb_disconnect(connection_);
}

xcb_atom_t X11Probe::atom(const char* name) {
  auto reply = fetch<xcb_intern_atom_reply_t>(
      connection_,
      xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      xcb_intern_atom_reply);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::vector<xcb_window_t> X11Probe::rootChildren() {
  auto reply = fetch<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, root_),
                                             xcb_query_tree_reply);
  if (!reply) return {};
  const xcb_window_t* children = xcb_query_tree_children(reply.get());
  return {children, children + xcb_query_tree_children_length(reply.get())};
}

xcb_window_t X11Probe::topLevelOf(xcb_window_t window) {
  for (int depth = 0; depth < 16 && window; ++depth) {
    auto reply = fetch<xcb_query_tree_reply_t>(connection_, xcb_query_tree(connection_, window),
                                               xcb_query_tree_reply);
    if (!reply) return 0;
    if (reply->parent == root_) return window;
    window = reply->parent;
  }
  return 0;
}

bool X11Probe::inStackingOrder(const std::vector<xcb_window_t>& bottomToTop) {
  const auto children = rootChildren();
  long last = -1;
  for (xcb_window_t window : bottomToTop) {
    const xcb_window_t top = topLevelOf(window);
    long position = -1;
    for (std::size_t i = 0; i < children.size(); ++i) {
      if (children[i] == top) position = static_cast<long>(i);
    }
    if (position <= last) return false;
    last = position;
  }
  return true;
}

bool X11Probe::isAbove(xcb_window_t upper, xcb_window_t lower) {
  return inStackingOrder({lower, upper});
}

std::vector<xcb_window_t> X11Probe::clientStacking() {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection_,
      xcb_get_property(connection_, 0, root_, atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, 0,
                       4096),
      xcb_get_property_reply);
  if (!reply || reply->format != 32) return {};
  const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

std::optional<std::uint32_t> X11Probe::cardinal(xcb_window_t window, const char* property) {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection_,
      xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_CARDINAL, 0, 1),
      xcb_get_property_reply);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  std::uint32_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), 4);
  return value;
}

std::optional<xcb_window_t> X11Probe::windowProperty(xcb_window_t window, const char* property) {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection_, xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_WINDOW, 0, 1),
      xcb_get_property_reply);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) {
    return std::nullopt;
  }
  xcb_window_t value = 0;
  std::memcpy(&value, xcb_get_property_value(reply.get()), 4);
  return value;
}

std::vector<xcb_atom_t> X11Probe::atoms(xcb_window_t window, const char* property) {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection_, xcb_get_property(connection_, 0, window, atom(property), XCB_ATOM_ATOM, 0, 256),
      xcb_get_property_reply);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  return {values, values + xcb_get_property_value_length(reply.get()) / 4};
}

std::string X11Probe::instanceName(xcb_window_t window) {
  auto reply = fetch<xcb_get_property_reply_t>(
      connection_,
      xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
      xcb_get_property_reply);
  if (!reply || reply->format != 8) return {};
  const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
  const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
  return std::string(text, strnlen(text, length));
}

bool X11Probe::hasAtom(xcb_window_t window, const char* property, const char* value) {
  const xcb_atom_t wanted = atom(value);
  for (xcb_atom_t a : atoms(window, property)) {
    if (a == wanted) return true;
  }
  return false;
}

bool X11Probe::isViewable(xcb_window_t window) {
  auto reply = fetch<xcb_get_window_attributes_reply_t>(
      connection_, xcb_get_window_attributes(connection_, window), xcb_get_window_attributes_reply);
  return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool X11Probe::pointerGrabbedByAnother() {
  auto reply = fetch<xcb_grab_pointer_reply_t>(
      connection_,
      xcb_grab_pointer(connection_, 0, root_, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE,
                       XCB_NONE, XCB_CURRENT_TIME),
      xcb_grab_pointer_reply);
  if (reply && reply->status == XCB_GRAB_STATUS_SUCCESS) {
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }
  return reply && reply->status == XCB_GRAB_STATUS_ALREADY_GRABBED;
}

bool X11Probe::isOverrideRedirect(xcb_window_t window) {
  auto reply = fetch<xcb_get_window_attributes_reply_t>(
      connection_, xcb_get_window_attributes(connection_, window), xcb_get_window_attributes_reply);
  return reply && reply->override_redirect;
}

std::optional<xcb_window_t> X11Probe::activeWindow() {
  return windowProperty(root_, "_NET_ACTIVE_WINDOW");
}

xcb_window_t X11Probe::inputFocus() {
  auto reply = fetch<xcb_get_input_focus_reply_t>(connection_, xcb_get_input_focus(connection_),
                                                  xcb_get_input_focus_reply);
  return reply ? reply->focus : 0;
}

std::vector<QRect> X11Probe::boundingShape(xcb_window_t window) {
  auto extents = fetch<xcb_shape_query_extents_reply_t>(
      connection_, xcb_shape_query_extents(connection_, window), xcb_shape_query_extents_reply);
  if (!extents || !extents->bounding_shaped) return {};
  auto reply = fetch<xcb_shape_get_rectangles_reply_t>(
      connection_, xcb_shape_get_rectangles(connection_, window, XCB_SHAPE_SK_BOUNDING),
      xcb_shape_get_rectangles_reply);
  if (!reply) return {};
  std::vector<QRect> rects;
  auto it = xcb_shape_get_rectangles_rectangles_iterator(reply.get());
  for (; it.rem; xcb_rectangle_next(&it)) {
    rects.emplace_back(it.data->x, it.data->y, it.data->width, it.data->height);
  }
  return rects;
}

std::optional<QPoint> X11Probe::rootPosition(xcb_window_t window, QPoint local) {
  auto reply = fetch<xcb_translate_coordinates_reply_t>(
      connection_,
      xcb_translate_coordinates(connection_, window, root_, static_cast<std::int16_t>(local.x()),
                                static_cast<std::int16_t>(local.y())),
      xcb_translate_coordinates_reply);
  if (!reply) return std::nullopt;
  return QPoint(reply->dst_x, reply->dst_y);
}

void X11Probe::movePointer(QPoint rootPosition) {
  xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                      static_cast<std::int16_t>(rootPosition.x()),
                      static_cast<std::int16_t>(rootPosition.y()), 0);
  xcb_flush(connection_);
}

void X11Probe::click(QPoint rootPosition) {
  movePointer(rootPosition);
  xcb_test_fake_input(connection_, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_test_fake_input(connection_, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
  xcb_flush(connection_);
}

void X11Probe::claimCompositor() {
  if (compositorWindow_) return;
  compositorWindow_ = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, compositorWindow_, root_, -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
  const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber_);
  xcb_set_selection_owner(connection_, compositorWindow_, atom(name.c_str()), XCB_CURRENT_TIME);
  xcb_flush(connection_);
}

void X11Probe::releaseCompositor() {
  if (!compositorWindow_) return;
  xcb_destroy_window(connection_, compositorWindow_);
  compositorWindow_ = 0;
  xcb_flush(connection_);
}

bool X11Probe::mapUntilManaged() {
  const xcb_window_t window = xcb_generate_id(connection_);
  xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root_, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
  // It never takes the focus: a manager that focused it would hand the focus on when it goes,
  // at a moment of its own, perhaps away from a window the test has focused meanwhile.
  xcb_icccm_wm_hints_t hints{};
  xcb_icccm_wm_hints_set_input(&hints, 0);
  xcb_icccm_set_wm_hints(connection_, window, &hints);
  bool managed = false;
  for (auto limit = kFirstManageLimit; limit <= kLastManageLimit && !managed; limit *= 2) {
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    managed = waitUntil([&] { return topLevelOf(window) != window; }, limit);
    if (!managed) {
      xcb_unmap_window(connection_, window);
      xcb_flush(connection_);
    }
  }
  xcb_destroy_window(connection_, window);
  xcb_flush(connection_);
  // Gone from the manager's list too, so that nothing it does about the window comes later.
  waitUntil([&] { return !isClientListed(window); }, kLastManageLimit);
  return managed;
}

bool X11Probe::isClientListed(xcb_window_t window) {
  const auto listed = clientStacking();
  return std::find(listed.begin(), listed.end(), window) != listed.end();
}

bool X11Probe::hasWindowManager() {
  const auto support = windowProperty(root_, "_NET_SUPPORTING_WM_CHECK");
  return support && *support && windowProperty(*support, "_NET_SUPPORTING_WM_CHECK") == support;
}

bool showManaged(X11Probe& probe, QWidget& widget) {
  // One map, and a wait as long as all the throwaway window's tries together. Hiding and showing
  // again while the manager has yet to handle the first map races it: it may frame the window for
  // the first map, then take the hide's withdrawal as the last word and leave the window unmapped
  // while Qt thinks it shown (seen under load, when the manager needed more than a first try's
  // time). The manager is past the start-up that may drop a map: the desktop's start saw it frame
  // a throwaway window first.
  widget.show();
  const auto window = static_cast<xcb_window_t>(widget.winId());
  return waitUntil([&] { return probe.topLevelOf(window) != window && probe.isViewable(window); },
                   2 * kLastManageLimit);
}

std::string openboxCaseName(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "UnderOpenbox" : "WithoutManager";
}

}  // namespace halvex::test
