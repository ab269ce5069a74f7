#include "little_window/hx_more_little_wc.h"

#include <QGuiApplication>
#include <array>
#include <chrono>
#include <cstdio>
#include <span>

#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/categories/halvex_image.h"
#include "kit/labels/hx_tool_tip_view.h"
#include "kit/overlay/hx_space_unmute_view.h"
#include "little_window/hx_video_view.h"
#include "little_window/little_window_view.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/render/video_surface.h"
#include "little_window/speaker_reader.h"
#include "platform/display/display_link.h"
#include "platform/geometry/screens.h"
#include "platform/runloop/run_loop.h"
#include "platform/window/platform_window.h"
#include "shell/link/app_communication_manager.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/json_value.h"
#include "shell/util/tc_public_util.h"

using halvex::little_window::MoreLittleLayoutType;
namespace lw = halvex::little_window;

namespace {
// How long after a show a move that is not the user's counts as the window manager placing the
// window (it answers the map within a few frames, even on a busy desktop).
constexpr auto kPlacementSettleTime = std::chrono::milliseconds(1500);
}  // namespace

LittleWindowServices LittleWindowServices::system() {
  LittleWindowServices services;
  services.send = [](const JsonValue& message) {
    auto& link = AppCommunicationManager::shareInstance();
    link.sendMessageToDameonWith(link._convertToJsonData(message), 33);
  };
  services.openArea = [] { return lw::openVideoArea(); };
  services.areaReplaced = [](const lw::VideoAreaMapping& area) {
    return lw::videoAreaReplaced(area);
  };
  services.closeArea = [](lw::VideoAreaMapping& area) { lw::closeVideoArea(area); };
  return services;
}

HXMoreLittleWC::HXMoreLittleWC(LittleWindowServices services)
    : services_(std::move(services)),
      self_(std::make_shared<HXMoreLittleWC*>(this)),
      refreshReadFailed_(UILogLevelInfo,
                         "-[HXMoreLittleWC _onUIRefresh:] read shared memory failed"),
      speakerReadFailed_(
          UILogLevelInfo,
          "-[HXMoreLittleWC _getActiveSpeakerDisplayText] read shared memory failed") {
  HXPushToTalk::Hooks hooks;
  hooks.gate = [this] { return canopenMicBySpaceButton(); };
  hooks.sendMicAction = [this] {
    // Space presses wait for the main client's answer to this one.
    isrefreshComplete = false;
    sendAction(HXActionTypeMic);
  };
  hooks.prepareOverlay = [](HXSpaceUnmuteView& overlay) { overlay.updateVolumeViewValue(1, 1); };
  hooks.makeKeySource = services_.makeKeySource;
  pushToTalk_ = std::make_unique<HXPushToTalk>(std::move(hooks));
}

HXMoreLittleWC::~HXMoreLittleWC() {
  if (displayLink_) displayLink_->stop();
  *self_ = nullptr;
  refreshTimer_.reset();
  pushToTalk_.reset();
  delete view_.data();
}

std::string HXMoreLittleWC::description() const {
  return "<HXMoreLittleWC: floating video window>";
}

LittleWindowView* HXMoreLittleWC::window() {
  if (!view_) windowDidLoad();
  return view_;
}

void HXMoreLittleWC::windowDidLoad() {
  view_ = new LittleWindowView();
  halvex::platform::WindowOptions options;
  options.kind = halvex::platform::WindowKind::LittleWindow;
  options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::FloatingVideo);
  options.spaces = halvex::platform::Spaces::AllSpaces;
  options.movableByBackground = true;
  // Unmanaged, so that no window manager keeps a focused full-screen window above it; a click
  // makes it active all the same, for hold-space-to-talk.
  options.overrideRedirect = true;
  options.activatesOnClick = true;
  platformWindow_ = halvex::platform::PlatformWindow::attach(view_, options);
  initUI();
  for (int slot = 0; slot < lw::kSlotCount; ++slot)
    frameSinks_[static_cast<std::size_t>(slot)] = view_->videoView(slot);
  if (view_->videoSurface() && view_->videoView(0)->videoLayer()->drawsOnSharedSurface()) {
    drawSurface_ = view_->videoSurface();
    // Every new frame is read at the size its tile draws it at, whether its turn is now or at a
    // later tick: a copy of the whole frame would cost more to make than the scaling does, and
    // as much memory as the frames themselves. A layout that changes the size before the turn
    // has the frame scaled again (as any redraw of a tile's last turn is).
    reader_.setFrameTarget([this](int slot, lw::FrameSize size, std::int32_t rotation) {
      return frameSinks_[static_cast<std::size_t>(slot)]->videoLayer()->drawnSize(size, rotation);
    });
  }
  if (services_.openArea) area_ = services_.openArea();
  if (services_.useDisplayLink) {
    displayLink_ =
        std::make_unique<halvex::platform::DisplayLink>([this] { _doSomethingRepeat(); });
  }
  placeAtFirstLoad();
  QObject::connect(platformWindow_, &halvex::platform::PlatformWindow::moved, view_,
                   [this] { windowDidUpdate(); });
  // What the main client said before the window existed is applied now.
  const auto layoutType = curLayoutType_;
  if (cameraStateKnown_) _refreshCameraBtn();
  if (micStateKnown_) refreshMuteMicBtn2();
  applyOnHold();
  if (layoutType != MoreLittleLayoutType::Multi) applyLayout(layoutType);
}

void HXMoreLittleWC::placeAtFirstLoad() {
  // The window's first place: the top-right corner of the primary screen's work area.
  const auto screen = halvex::platform::ScreenList::instance().primary();
  const QRectF work = screen.visibleFrame;
  leftTopCorner_ = work.isEmpty() ? QPointF(0, lw::kFirstLoadHeight)
                                  : QPointF(work.x() + work.width() - lw::kWindowWidth,
                                            work.y() + work.height());
  curLayoutType_ = MoreLittleLayoutType::Multi;
  platformWindow_->setFrame(QRectF(leftTopCorner_.x(), leftTopCorner_.y() - lw::kFirstLoadHeight,
                                   lw::kWindowWidth, lw::kFirstLoadHeight));
  lastWindowOrigin_ = platformWindow_->frame().topLeft();
}

void HXMoreLittleWC::initUI() {
  view_->onHover = [this](bool entered) {
    view_->toolbarView()->setVisible(entered);
    if (!entered) view_->tooltipView()->hide();
  };
  setUpTool(view_->miniTool(), "mlw_tool_mini", "mlw_tool_mini_hover", &HXMoreLittleWC::_miniAction,
            "STR_MORELITTLEWINDOW_MINI_WINDOW");
  setUpTool(view_->littleTool(), "mlw_tool_little", "mlw_tool_little_hover",
            &HXMoreLittleWC::_littleAction, "STR_MORELITTLEWINDOW_LITTLE_WINDOW");
  setUpTool(view_->mutiTool(), "mlw_tool_muti", "mlw_tool_muti_hover",
            &HXMoreLittleWC::_multiAction, "STR_MORELITTLEWINDOW_MULTI_WINDOW");
  setUpTool(view_->bigTool(), "mlw_tool_big", "mlw_tool_big_hover", &HXMoreLittleWC::_bigAction,
            "STR_MORELITTLEWINDOW_BIG_WINDOW");
  setUpTool(view_->cameraCIV(), "CloseCamera", "CloseCamera_hover", &HXMoreLittleWC::_cameraAction,
            nullptr);
  setUpTool(view_->micCIV(), "lw_mute", "MuteMic_hover", &HXMoreLittleWC::_micAction, nullptr);
  view_->mutiTool()->setSelected(true);
  for (int slot = 0; slot < lw::kSlotCount; ++slot) {
    HXVideoView* tile = view_->videoView(slot);
    tile->startRendering();
    tile->setEnableBorder(true);
    tile->setIsActiveSpeaker(false);
  }
}

void HXMoreLittleWC::setUpTool(HXClickableImageView* tool, const char* normal, const char* hover,
                               void (HXMoreLittleWC::*action)(), const char*) {
  tool->setNormalImage(Halvex::imageNamed(normal));
  tool->setHoverImage(Halvex::imageNamed(hover));
  tool->updateImage();
  tool->setClickAction([this, action](HXClickableImageView*) { (this->*action)(); });
  tool->setMouseAction(
      [this](HXClickableImageView* view, bool entered) { showTooltip(view, entered); });
}

QString HXMoreLittleWC::tooltipText(HXClickableImageView* tool) const {
  const char* key = nullptr;
  if (tool == view_->miniTool()) key = "STR_MORELITTLEWINDOW_MINI_WINDOW";
  if (tool == view_->littleTool()) key = "STR_MORELITTLEWINDOW_LITTLE_WINDOW";
  if (tool == view_->mutiTool()) key = "STR_MORELITTLEWINDOW_MULTI_WINDOW";
  if (tool == view_->bigTool()) key = "STR_MORELITTLEWINDOW_BIG_WINDOW";
  if (tool == view_->cameraCIV())
    key = _bVideoCaputreRunning ? "STR_MORELITTLEWINDOW_MUTE_LOCAL_VIDEO"
                                : "STR_MORELITTLEWINDOW_UNMUTE_LOCAL_VIDEO";
  if (tool == view_->micCIV())
    key = _bMicrophoneMuted ? "STR_MORELITTLEWINDOW_UNMUTE_LOCAL_AUDIO"
                            : "STR_MORELITTLEWINDOW_MUTE_LOCAL_AUDIO";
  return key ? TCPublicUtil::localizedString(key) : QString();
}

void HXMoreLittleWC::showTooltip(HXClickableImageView* tool, bool entered) {
  HXToolTipView* tip = view_->tooltipView();
  if (!entered) {
    tip->hide();
    return;
  }
  tip->setMToopTip(tooltipText(tool));
  const int toolbarBottom = view_->toolbarView()->geometry().bottom() + 1;
  const bool cornerButton = tool == view_->cameraCIV() || tool == view_->micCIV();
  const QWidget* anchor = cornerButton ? tool->parentWidget() : tool;
  int x = anchor->mapTo(view_, QPoint(0, 0)).x();
  const int y = toolbarBottom + (cornerButton ? 2 : 5);
  if (tool == view_->micCIV()) UILogImpl("UI", UILogLevelInfo, "_micCIV minY: {:f}", double(y));
  // Kept inside the window: the right-hand buttons' tips would otherwise be cut off.
  x = std::max(0, std::min(x, view_->width() - tip->width()));
  tip->move(x, y);
  tip->show();
  tip->raise();
}

void HXMoreLittleWC::windowDidUpdate() {
  const QRectF frame = platformWindow_->frame();
  if (frame.topLeft() == lastWindowOrigin_) return;
  if (placementSettling_) {
    const QRectF anchored(leftTopCorner_.x(), leftTopCorner_.y() - frame.height(), frame.width(),
                          frame.height());
    if (frame.topLeft() != anchored.topLeft() && QGuiApplication::mouseButtons() == Qt::NoButton) {
      // Not the user's move: a window manager that places new windows itself (or a frame's
      // place reported before the manager has moved it) would otherwise become the corner the
      // window grows from. The window goes back where it was put.
      restorePlacement();
      return;
    }
    // At its place, or dragged by the user: from a drag on, every move counts.
    if (frame.topLeft() != anchored.topLeft()) placementSettling_ = false;
  }
  lastWindowOrigin_ = frame.topLeft();
  leftTopCorner_ = QPointF(frame.left(), frame.top() + frame.height());
  UILogImpl("UI", UILogLevelInfo, "_leftTopCorner changed");
}

void HXMoreLittleWC::restorePlacement() {
  if (!platformWindow_ || !placementSettling_) return;
  const QRectF frame = platformWindow_->frame();
  platformWindow_->setFrame(QRectF(leftTopCorner_.x(), leftTopCorner_.y() - frame.height(),
                                   frame.width(), frame.height()));
  // The toolkit may hold the anchored place already while the server does not.
  platformWindow_->reassertFramePosition();
}

void HXMoreLittleWC::applyLayout(MoreLittleLayoutType type) {
  curLayoutType_ = type;
  if (!view_) return;  // applied when the window is built
  std::optional<int> speaker;
  if (type == MoreLittleLayoutType::Little)
    speaker = lw::findActiveSpeakerSlot(area_.base, area_.size);
  const lw::LittleLayout layout = lw::layoutFor(type, lastVideoCount_, speaker);
  view_->miniTool()->setSelected(type == MoreLittleLayoutType::Mini);
  view_->littleTool()->setSelected(type == MoreLittleLayoutType::Little);
  view_->mutiTool()->setSelected(type == MoreLittleLayoutType::Multi);
  view_->bigTool()->setSelected(false);
  view_->applyLayout(layout);
  for (int slot = 0; slot < lw::kSlotCount; ++slot) {
    HXVideoView* tile = view_->videoView(slot);
    if (layout.tiles[static_cast<std::size_t>(slot)].shown)
      tile->startRendering();
    else
      tile->stopRendering();
  }
  platformWindow_->setFrame(QRectF(leftTopCorner_.x(), leftTopCorner_.y() - layout.windowHeight,
                                   lw::kWindowWidth, layout.windowHeight));
  view_->repaint();
}

void HXMoreLittleWC::_miniAction() { applyLayout(MoreLittleLayoutType::Mini); }
void HXMoreLittleWC::_littleAction() { applyLayout(MoreLittleLayoutType::Little); }
void HXMoreLittleWC::_multiAction() { applyLayout(MoreLittleLayoutType::Multi); }
void HXMoreLittleWC::_bigAction() { _MoreLittleWindowExit(); }

void HXMoreLittleWC::show() {
  const bool firstUse = !view_;
  window();
  const bool ticking = displayLink_ && displayLink_->isRunning();
  // A main client that restarted removed its area and made a new one at the key: the new one is
  // taken while no tick runs. A live area is kept (it is never detached while in use).
  if (!firstUse && !ticking) refreshArea();
  if (!platformWindow_->isVisible()) {
    placementSettling_ = true;
    placementSettleTimer_ = std::make_unique<halvex::platform::TimerSource>(
        halvex::platform::kCommonModes, kPlacementSettleTime, false, [this] {
          restorePlacement();  // a late placement by the manager that the toolkit missed
          placementSettling_ = false;
        });
    placementSettleTimer_->start();
  }
  // Raised without activation: the user keeps typing in the application they share.
  platformWindow_->orderFront();
  if (!ticking) framesDrawnAtShow_ = framesDrawn();
  // Without an area there is nothing to read: no thread ticks for nothing.
  if (displayLink_ && !ticking && area_) {
    displayLink_->setRefreshRate(halvex::platform::DisplayLink::primaryScreenRefreshRate());
    tickSlackSeconds_ = 0.5 / displayLink_->refreshRate();
    displayLink_->start();
  }
  if (!refreshTimer_) {
    refreshTimer_ = std::make_unique<halvex::platform::TimerSource>(
        halvex::platform::kCommonModes, std::chrono::seconds(1), true, [this] { _onUIRefresh(); });
    refreshTimer_->start();
  }
}

void HXMoreLittleWC::refreshArea() {
  if (!services_.areaReplaced || !services_.areaReplaced(area_)) return;
  if (area_ && services_.closeArea) services_.closeArea(area_);
  area_ = {};
  if (services_.openArea) area_ = services_.openArea();
}

std::uint64_t HXMoreLittleWC::framesDrawn() const {
  std::uint64_t drawn = 0;
  if (view_)
    for (int slot = 0; slot < lw::kSlotCount; ++slot)
      drawn += view_->videoView(slot)->videoLayer()->drawnFrames();
  return drawn;
}

void HXMoreLittleWC::hide() {
  if (platformWindow_ && platformWindow_->isVisible()) {
    // What the video cost is measured against (see the window benchmark).
    std::printf("MoreLittle: %llu frames drawn while shown\n",
                static_cast<unsigned long long>(framesDrawn() - framesDrawnAtShow_));
    std::fflush(stdout);
  }
  if (platformWindow_) platformWindow_->orderOut();
  placementSettling_ = false;
  placementSettleTimer_.reset();
  if (displayLink_) displayLink_->stop();  // waits for a tick in progress
  // A hidden window holds no GL context, framebuffer or textures: made again at the next draw.
  if (view_ && view_->videoSurface()) view_->videoSurface()->releaseGL();
  reader_.resetDrawCounts();
  refreshTimer_.reset();
}

void HXMoreLittleWC::_doSomethingRepeat() {
  // On the display link's thread: nothing here may wait for the main thread.
  // The link's ticks carry their due time; without a link (tests) the tick runs now.
  const auto tickTime =
      displayLink_ ? displayLink_->currentTickTime() : std::chrono::steady_clock::now();
  const double now = std::chrono::duration<double>(tickTime.time_since_epoch()).count();
  const lw::TickReport report = reader_.tick(area_.base, area_.size);
  if (!report.areaPresent) return;
  if (report.countChanged) {
    const std::int32_t count = report.videoCount;
    halvex::platform::RunLoop::post([self = self_, count] {
      if (*self) (*self)->_updateUIWhenVideoCountChange(count);
    });
  }
  for (int slot = 0; slot < lw::kSlotCount; ++slot) {
    const lw::SlotReport& slotReport = report.perSlot[static_cast<std::size_t>(slot)];
    if (!slotReport.read) continue;
    HXVideoView* sink = frameSinks_[static_cast<std::size_t>(slot)];
    if (slotReport.frame && sink) sink->inputFrame(*slotReport.frame);
    if (slotReport.stateChanged) {
      halvex::platform::RunLoop::post([self = self_, slot, state = slotReport.state] {
        if (*self) (*self)->applySlotState(slot, state);
      });
    }
  }
  // Drawing is paced here, from the link's ticks: a tile draws only when it has a frame it has
  // not drawn and its turn has come, so a window without new frames never wakes the main thread.
  // The tiles share one surface, so they take their turns together: the window draws at the
  // first tick at or after 1/15 s since its last draw, every tile with a new frame in that one
  // pass, rather than a pass for each tile at a phase of its own.
  bool news = false;
  for (HXVideoView* sink : frameSinks_) news = news || (sink && sink->videoLayer()->hasNews());
  unsigned turns = 0;
  std::array<TCRenderLayer*, lw::kSlotCount> turnLayers{};
  std::size_t turnCount = 0;
  if (news && windowPacer_.mayDraw(now, true, HXVideoView::kFrameRate, true, tickSlackSeconds_)) {
    for (int slot = 0; slot < lw::kSlotCount; ++slot) {
      HXVideoView* sink = frameSinks_[static_cast<std::size_t>(slot)];
      if (sink && sink->videoLayer()->takeDrawTurn(now, tickSlackSeconds_)) {
        turns |= 1u << slot;
        turnLayers[turnCount++] = sink->videoLayer();
      }
    }
  }
  // On the window's surface the tiles are drawn on its GL thread, all in one pass, and the main
  // thread only paints the finished picture.
  if (drawSurface_ && turnCount != 0) {
    drawSurface_->requestDraw(std::span<TCRenderLayer* const>(turnLayers.data(), turnCount));
  } else if (turns != 0) {
    halvex::platform::RunLoop::post([self = self_, turns] {
      if (*self) (*self)->drawTiles(turns);
    });
  }
}

void HXMoreLittleWC::drawTiles(unsigned tiles) {
  if (!view_) return;
  for (int slot = 0; slot < lw::kSlotCount; ++slot)
    if (tiles & (1u << slot)) view_->videoView(slot)->videoLayer()->requestDraw();
}

void HXMoreLittleWC::applySlotState(int slot, const lw::SlotState& state) {
  if (!view_) return;
  HXVideoView* tile = view_->videoView(slot);
  tile->setName(state.name);
  tile->setLayoutState(state.layoutState);
  tile->setMuteReason(state.muteReason);
  tile->setVideoMirrored(state.videoMirrored);
  tile->setIsLocal(state.isLocal);
  tile->setIsContent(state.isContent);
  tile->setIsAudioMute(state.isAudioMute);
  tile->updateNetworkLevel(state.networkLevel);
}

void HXMoreLittleWC::_updateUIWhenVideoCountChange(std::int32_t count) {
  lastVideoCount_ = count;
  if (curLayoutType_ == MoreLittleLayoutType::Multi) _multiAction();
  if (curLayoutType_ == MoreLittleLayoutType::Little) _littleAction();
}

void HXMoreLittleWC::_onUIRefresh() {
  if (!view_) return;
  const auto speaker = lw::findActiveSpeakerSlot(area_.base, area_.size);
  if (speaker && curLayoutType_ == MoreLittleLayoutType::Little) _littleAction();
  view_->miniViewLabel()->setText(activeSpeakerDisplayText());
  if (area_) {
    for (int slot = 0; slot < lw::kSlotCount; ++slot)
      view_->videoView(slot)->setIsActiveSpeaker(lw::isActiveSpeaker(area_.base, area_.size, slot));
  } else {
    refreshReadFailed_.hit(lw::RepeatLimitedLog::Clock::now(), lw::emitToUiLog);
  }
}

QString HXMoreLittleWC::activeSpeakerDisplayText() {
  QString text = TCPublicUtil::localizedString("STR_LITTLE_WINDOW_SPEAKER_TITLE");
  const QString none = TCPublicUtil::localizedString("STR_LITTLE_WINDOW_NO_SPEAKER_TITLE");
  if (!area_) {
    speakerReadFailed_.hit(lw::RepeatLimitedLog::Clock::now(), lw::emitToUiLog);
    return text + none;
  }
  const auto speaker = lw::findActiveSpeakerSlot(area_.base, area_.size);
  if (!speaker) return text + none;
  std::string name;
  switch (lw::readSpeakerName(area_.base, area_.size, *speaker, name)) {
    case lw::SpeakerName::Name:
      return text + QString::fromStdString(name);
    case lw::SpeakerName::NoName:
      return text + none;
    case lw::SpeakerName::Nothing:
      return text;
  }
  return text;
}

bool HXMoreLittleWC::isReading() const { return displayLink_ && displayLink_->isRunning(); }
