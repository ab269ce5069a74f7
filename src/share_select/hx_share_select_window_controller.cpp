#include "share_select/hx_share_select_window_controller.h"

#include <QApplication>
#include <QCheckBox>
#include <QScreen>

#include "kit/buttons/hx_hover_button.h"
#include "kit/categories/halvex_image.h"
#include "kit/categories/tc_extention.h"
#include "kit/labels/hx_flipped_view.h"
#include "platform/geometry/screens.h"
#include "platform/window/platform_window.h"
#include "share_select/hx_share_select_window.h"
#include "share_select/share_plan.h"
#include "share_select/share_select_caption.h"
#include "share_select/share_select_grid.h"
#include "share_select/share_select_grid_view.h"
#include "shell/log/ui_log.h"
#include "shell/message/action_codes.h"
#include "shell/message/forms/share_select_forms.h"
#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"
#include "shell/util/tc_public_util.h"

using halvex::platform::PlatformWindow;
using halvex::platform::RunLoop;

namespace {

constexpr auto kAudioReportDelay = std::chrono::milliseconds(300);
constexpr const char* kDefaultMainAppName = "TaviDesktop";

std::string localized(std::string_view key) {
  return TCPublicUtil::localizedString(key).toStdString();
}

JsonValue valueMessage(int key, JsonValue value) {
  JsonValue message = JsonValue::object();
  message[kActionTarget] = HXActionTargetShareSelect;
  message[kActionType] = HXActionTypeValue;
  message[kActionKey] = key;
  message[kActionValue] = std::move(value);
  return message;
}

}  // namespace

HXShareSelectWindowController::HXShareSelectWindowController(ShareSelectServices services)
    : services_(std::move(services)),
      modelsQueue_(std::make_unique<halvex::platform::SerialQueue>("com.halvex.subapp.queue")) {
  if (!services_.sources) services_.sources = halvex::platform::makeShareSourceProvider();
  pictures_ = std::make_unique<SourcePictureLoader>(
      services_.sources, [this](const PictureRequest& request, const QImage& picture,
                                const QImage& icon) { pictureArrived(request, picture, icon); });
  if (services_.prepareWhenIdle) {
    // After what start-up still has to do, once; a show message that comes first loads the
    // window itself.
    std::weak_ptr<bool> alive = alive_;
    RunLoop::main().deferInDefaultMode([this, alive] {
      const auto token = alive.lock();
      if (token && *token) prepare();
    });
  }
}

void HXShareSelectWindowController::prepare() {
  auto sources = services_.sources;
  modelsQueue_->async([sources] { sources->prepare(); });
  const bool loaded = window_ != nullptr;
  loadWindow();
  if (loaded) return;
  // Drawn once off screen: the style is polished and the fonts and glyphs of the window, a cell
  // and a caption are loaded now rather than at the first show.
  window_->grab();
  HXShareSelectCellView cell(window_->flippedView());
  cell.resize(share_select_grid::cellFrame(0).size());
  ShareSelectCaption caption(QStringLiteral(" Ag"), window_->flippedView());
  caption.resize(share_select_grid::captionFrame(0).size());
  cell.grab();
  caption.grab();
  if (auto* platform = PlatformWindow::of(window_)) platform->prepareFirstShow();
}

HXShareSelectWindowController::~HXShareSelectWindowController() {
  *alive_ = false;
  modelsQueue_->drain();
  pictures_.reset();
  if (visibleRedirectHeld_) services_.sources->releaseRedirection();
  if (picturesPending_ > 0) services_.sources->releaseRedirection();
  delete window_;
}

void HXShareSelectWindowController::waitForBackgroundWork() {
  modelsQueue_->drain();
  startPictures();
  pictures_->waitForDone();
}

// ---- window ----

void HXShareSelectWindowController::loadWindow() {
  if (window_) return;
  window_ = new HXShareSelectWindow;
  halvex::platform::WindowOptions options;
  options.kind = halvex::platform::WindowKind::ShareSelect;
  options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::Picker);
  options.spaces = halvex::platform::Spaces::FollowsActiveSpace;
  options.movableByBackground = true;
  PlatformWindow::attach(window_, options);
  grid_ = std::make_unique<ShareSelectGridView>(window_);
  connect(window_, &HXShareSelectWindow::closeClicked, this, [this] { orderOut(); });
  connect(window_->shareBtn(), &QAbstractButton::clicked, this, [this] { _shareBtnClick(); });
  connect(window_->audioBtn(), &QAbstractButton::clicked, this, [this] { _audioBtnClick(); });
  connect(window_->annotationBtn(), &QAbstractButton::clicked, this,
          [this] { _annotaionBtnAction(); });
  lists_ = {};
  _initUI();
  placeOnMainScreen(true);
  orderOut();
}

void HXShareSelectWindowController::placeOnMainScreen(bool always) {
  // Centred in the work area of the main screen (the active window's), unless it is on that
  // screen already, where the user may have put it.
  const auto screen = halvex::platform::ScreenList::instance().mainScreen();
  QRect area = screen.qtAvailableGeometry.toRect();
  if (area.isEmpty()) area = QRect(0, 0, 1440, 900);
  if (!always && screen.qtGeometry.contains(QRectF(window_->geometry()).center())) return;
  QRect frame(QPoint(), window_->size());
  frame.moveCenter(area.center());
  window_->move(frame.topLeft());
}

void HXShareSelectWindowController::_initUI() {
  window_->setWindowTitleText(TCPublicUtil::localizedString("STR_MEETING_SHARE_SELECT_TITLE"));
  window_->audioBtn()->setText(TCPublicUtil::localizedString("STR_MEETING_SHARE_SELECT_AUDIO"));
  window_->audioBtn()->setHidden(!services_.audioCaptureSupported);
  window_->annotationBtn()->setText(
      TCPublicUtil::localizedString("STR_MEETING_ANNOTATION_ENABLE_OTHER"));
  HXHoverButton* share = window_->shareBtn();
  share->setText(TCPublicUtil::localizedString("STR_MEETING_SHARE_SELECT_SHARE"));
  const QColor blue(75, 182, 252);
  share->setNormalColor(blue);
  QColor hover = blue;
  hover.setAlphaF(0.8f);
  share->setHoverColor(hover);
  share->setClickColor(blue);
  TCExtention::setCornerRadius(share, 3);
  share->setTitleNormalColor(Qt::white);
  share->setTitleHoverColor(Qt::white);
  share->setTitleClickColor(Qt::white);
  share->setTitleDisableColor(QColor(255, 255, 255, 77));
  share->setMyEnabled(true);
  _refreshShareBtn();
  _getModelArray();
  // A source preselected (key 220) before the window first loaded stays preselected.
  if (!preselectedBeforeLoad_) selection_.setSelectedIndex(0);
  _addSubviews();
  UILogImpl("UI", 2, "HXShareSelectWindowController _audioBtn hide state:{}",
            window_->audioBtn()->isHidden() ? 1 : 0);
}

void HXShareSelectWindowController::orderOut() {
  if (window_) {
    if (auto* platform = PlatformWindow::of(window_)) platform->orderOut();
  }
  setRedirectHeld(false);
}

void HXShareSelectWindowController::setRedirectHeld(bool held) {
  if (held == visibleRedirectHeld_) return;
  visibleRedirectHeld_ = held;
  if (held)
    services_.sources->holdRedirection();
  else
    services_.sources->releaseRedirection();
}

void HXShareSelectWindowController::showShareSelect() {
  // Screen-recording permission: every X client may read the screen; a refusal (tests, or a
  // future platform) is reported once per show message and the picker stays hidden.
  if (services_.canRecordScreen && !services_.canRecordScreen()) {
    services_.sendMessageToMainApp(valueMessage(HXActionKeyScreenRecordPermission, false));
    return;
  }
  _bShowedShareSelect = true;
  readSourcesAhead();
  loadWindow();
  placeOnMainScreen(false);
  // Redirection waits for the pictures (startPictures): the server takes a while to redirect
  // every window, and nothing of the show must queue behind it.
  if (auto* platform = PlatformWindow::of(window_)) platform->makeKeyAndOrderFront();
}

void HXShareSelectWindowController::hideShareSelect() { orderOut(); }

// ---- lists ----

SourceListInputs HXShareSelectWindowController::snapshotInputs() const {
  SourceListInputs inputs;
  inputs.contentEnable = _bContentEnable;
  inputs.whiteboardEnable = _bWhiteboardEnable;
  inputs.mainAppName = mainAppName_.empty() ? std::string(kDefaultMainAppName) : mainAppName_;
  inputs.desktopText = localized("STR_MEETING_SHARE_SELECT_DESKTOP");
  inputs.localDesktopText = localized("STR_MEETING_SHARE_SELECT_LOCAL_DESKTOP");
  inputs.whiteboardText = localized("STR_MEETING_SHARE_SELECT_WHITEBOARD");
  const double ratio = halvex::platform::ScreenList::instance().primary().devicePixelRatio;
  inputs.devicePixelRatio = ratio > 0 ? ratio : 1;
  return inputs;
}

void HXShareSelectWindowController::_getModelArray() {
  ++generation_;  // a background result still on its way is outdated now
  const SourceListInputs inputs = snapshotInputs();
  std::vector<halvex::platform::DisplaySource> displays;
  std::vector<halvex::platform::WindowSource> windows;
  if (inputs.contentEnable) {
    if (auto reading = takeSourcesReadAhead()) {
      displays = std::move(reading->displays);
      windows = std::move(reading->windows);
    } else {
      displays = services_.sources->displays();
      windows = services_.sources->windows();
    }
  }
  adoptLists(buildSourceLists(inputs, displays, windows));
}

void HXShareSelectWindowController::readSourcesAhead() {
  auto done = std::make_shared<std::promise<SourceReading>>();
  readAhead_ = done->get_future().share();
  auto sources = services_.sources;
  modelsQueue_->async([sources, done] {
    SourceReading reading;
    reading.displays = sources->displays();
    reading.windows = sources->windows();
    reading.readAt = std::chrono::steady_clock::now();
    done->set_value(std::move(reading));
  });
}

std::optional<HXShareSelectWindowController::SourceReading>
HXShareSelectWindowController::takeSourcesReadAhead() {
  // The sources message comes right after the show; a reading older than this no longer shows
  // the desktop the user sees.
  constexpr auto kFreshFor = std::chrono::seconds(1);
  if (!readAhead_.valid()) return std::nullopt;
  const std::shared_future<SourceReading> reading = std::exchange(readAhead_, {});
  if (std::chrono::steady_clock::now() - reading.get().readAt > kFreshFor) return std::nullopt;
  return reading.get();
}

void HXShareSelectWindowController::rebuildInBackground() {
  const std::uint64_t generation = ++generation_;
  const SourceListInputs inputs = snapshotInputs();
  auto sources = services_.sources;
  std::weak_ptr<bool> alive = alive_;
  modelsQueue_->async([this, generation, inputs, sources, alive] {
    std::vector<halvex::platform::DisplaySource> displays;
    std::vector<halvex::platform::WindowSource> windows;
    if (inputs.contentEnable) {
      displays = sources->displays();
      windows = sources->windows();
    }
    auto lists = std::make_shared<SourceLists>(buildSourceLists(inputs, displays, windows));
    RunLoop::post([this, generation, lists, alive] {
      const auto token = alive.lock();
      if (!token || !*token || generation != generation_) return;
      adoptLists(std::move(*lists));
    });
  });
}

void HXShareSelectWindowController::adoptLists(SourceLists lists) {
  if (!lists.displayListRead) UILogImpl("UI", 3, "share app: failed to get display list");
  // Named images are read here, on the main thread.
  for (const CellModelPtr& model : lists.cells) {
    if (model->shareType == HXShareTypePartialDisplay) {
      model->image = Halvex::imageNamed(QStringLiteral("content_share_local")).toImage();
    } else if (model->shareType == HXShareTypeWhiteboard) {
      model->image = Halvex::imageNamed(QStringLiteral("wb_icon")).toImage();
    }
  }
  for (const CellModelPtr& model : lists.cells) {
    if (model->shareType != HXShareTypeWindow) continue;
    // Titles never reach the log file: they may name documents the user keeps private.
    UILogImpl("UI", 3, "share app: enter: window {} pid {} owner {} bounds {}", model->uniqueId,
              model->pid, model->windowOwnerName.value_or(std::string()),
              model->bounds.value_or(std::string()));
  }
  std::vector<PictureRequest> requests;
  for (const CellModelPtr& model : lists.toPicture) {
    PictureRequest request{model->shareType, model->uniqueId, {}};
    request.rootFrame =
        deviceRect(model->windowListFrame.translated(lists.origin), lists.devicePixelRatio);
    requests.push_back(request);
  }
  lists.toPicture.clear();
  lists_ = std::move(lists);
  if (requests.empty()) return;
  // Started on a later turn, after the grid just built has been painted: the X server handles
  // requests in order, so the grid reaches the screen before the redirection the pictures need.
  const bool queued = !picturesToStart_.empty();
  picturesToStart_.insert(picturesToStart_.end(), requests.begin(), requests.end());
  if (!queued) startPicturesOnceGridPainted();
}

void HXShareSelectWindowController::startPicturesOnceGridPainted() {
  // On the turn after the grid was built: the grid exists then.
  std::weak_ptr<bool> alive = alive_;
  RunLoop::post([this, alive] {
    const auto token = alive.lock();
    if (!token || !*token) return;
    // Longest wait for a shown grid's first paint (a window manager may take long to map a
    // window on a busy machine); the pictures start then in any case, so none stays unread.
    constexpr auto kPaintWait = std::chrono::seconds(2);
    const bool shown = window_ && window_->isVisible() && grid_ && !grid_->cells().empty();
    if (!shown) {
      startPictures();
      return;
    }
    // Qt paints the new grid on a later turn, or when the window system first exposes the
    // window: once its first cell has been painted (eventFilter) the pictures start.
    paintAwaited_ = grid_->cells().front();
    paintAwaited_->installEventFilter(this);
    const std::uint64_t wait = ++paintWait_;
    RunLoop::postAfter(kPaintWait, [this, alive, wait] {
      const auto stillAlive = alive.lock();
      // Only while this wait is still going: an earlier show's wait starts nothing of a later
      // one, whose grid may not be painted yet.
      if (stillAlive && *stillAlive && paintWait_ == wait) startPictures();
    });
  });
}

std::function<void()> HXShareSelectWindowController::startPicturesTask() {
  std::weak_ptr<bool> alive = alive_;
  return [this, alive] {
    const auto token = alive.lock();
    if (token && *token) startPictures();
  };
}

bool HXShareSelectWindowController::eventFilter(QObject* watched, QEvent* event) {
  // The paint reaches the window system when Qt's repaint pass ends: the pictures' work at the
  // X server (every window redirected, then read) comes after it.
  if (watched == paintAwaited_ && event->type() == QEvent::Paint) {
    paintAwaited_->removeEventFilter(this);
    paintAwaited_ = nullptr;
    RunLoop::post(startPicturesTask());
  }
  return QObject::eventFilter(watched, event);
}

void HXShareSelectWindowController::startPictures() {
  if (paintAwaited_) paintAwaited_->removeEventFilter(this);
  paintAwaited_ = nullptr;
  ++paintWait_;
  if (picturesToStart_.empty()) return;
  const std::vector<PictureRequest> requests = std::exchange(picturesToStart_, {});
  // Covered windows keep their own contents from now until the picker goes (and while these
  // are read).
  if (window_ && window_->isVisible()) setRedirectHeld(true);
  if (picturesPending_ == 0) services_.sources->holdRedirection();
  picturesPending_ += static_cast<int>(requests.size());
  pictures_->load(requests);
}

void HXShareSelectWindowController::pictureArrived(const PictureRequest& request,
                                                   const QImage& picture, const QImage& icon) {
  if (--picturesPending_ == 0) services_.sources->releaseRedirection();
  // A display stays offered without its picture (sharing it may still work); the failure is
  // logged the first time only, as every rebuild would meet it again.
  if (request.shareType == HXShareTypeDisplay && picture.isNull() &&
      displaysWithoutPicture_.insert(request.uniqueId).second) {
    UILogImpl("UI", 3, "share app: failed to create bitmap image rep");
  }
  // Every model and cell of that source takes it, also after a rebuild that still lists it.
  for (const CellModelPtr& model : lists_.cells) {
    if (model->shareType == request.shareType && model->uniqueId == request.uniqueId &&
        !picture.isNull()) {
      model->image = picture;
    }
  }
  if (grid_) grid_->setPicture(request.shareType, request.uniqueId, picture, icon);
}

// ---- grid and selection ----

void HXShareSelectWindowController::_addSubviews() {
  const std::vector<bool> selected = selection_.gridBuilt(lists_.cells);
  grid_->rebuild(
      lists_.cells, selected, [this](const CellModelPtr& model) { _handlerCellSingleClick(model); },
      [this](const CellModelPtr& model) { _handlerCellDoubleClick(model); });
}

void HXShareSelectWindowController::_refreshShareBtn() {
  if (!window_) return;
  // Sharing needs a selected source the grid shows: without one the button looks disabled and
  // does nothing.
  const bool enabled = (_bContentEnable || _bWhiteboardEnable) &&
                       (!grid_ || selection_.hasSharableSelection(grid_->models()));
  window_->shareBtn()->setMyEnabled(enabled);
}

void HXShareSelectWindowController::_handlerCellSingleClick(const CellModelPtr& model) {
  if (!grid_) return;
  if (auto marks = selection_.singleClick(model, grid_->models())) grid_->setSelection(*marks);
  _refreshShareBtn();
}

void HXShareSelectWindowController::_handlerCellDoubleClick(const CellModelPtr& model) {
  if (!model) return;
  // The cell that reported the click may be replaced while the send waits: share after its
  // handler has returned, holding the model itself rather than the cell.
  std::weak_ptr<bool> alive = alive_;
  RunLoop::post([this, alive, model] {
    const auto token = alive.lock();
    if (token && *token) shareModel(model);
  });
}

void HXShareSelectWindowController::_shareBtnClick() {
  if (!grid_ || !selection_.hasSharableSelection(grid_->models())) return;
  shareModel(selection_.selectedModel());
}

void HXShareSelectWindowController::shareModel(const CellModelPtr& model) {
  std::optional<QRectF> frame;
  if (model->shareType == HXShareTypeWindow) {
    if (auto root = services_.sources->windowFrame(
            static_cast<halvex::platform::WindowNumber>(model->uniqueId))) {
      frame = logicalRect(*root, lists_.devicePixelRatio).translated(-lists_.origin);
    }
  }
  const SharePlan plan = planShare(*model, frame, lists_.displays);
  if (ScreenCaptureTarget* cover = services_.screenCapture ? services_.screenCapture() : nullptr) {
    if (plan.partialSharing) cover->setIsPartialSharing(*plan.partialSharing);
    if (plan.coverBounds) cover->updateWindowsBounds(*plan.coverBounds);
  }
  _shareSelectDoubleClick(plan.value);
}

void HXShareSelectWindowController::_shareSelectDoubleClick(JsonValue value) {
  orderOut();
  const bool audio =
      window_ && !window_->audioBtn()->isHidden() && window_->audioBtn()->isChecked();
  value["enableAudioCapture"] = audio ? 1 : 0;
  JsonValue message = JsonValue::object();
  message[kActionTarget] = HXActionTargetShareSelect;
  message[kActionType] = HXActionTypeShareSelected;
  message[kActionValue] = std::move(value);
  services_.sendJsonWithId33(message);  // nothing of the lists or grid is held across it
}

// ---- checkboxes ----

void HXShareSelectWindowController::_audioBtnClick() {
  // Quick successive clicks send one report, 0.3 s after the last; the default mode keeps it
  // from firing inside the sharing warning's modal loop.
  // One timer, re-armed: a click while its report is being sent must not destroy it mid-fire.
  if (!_audioCaptureTimer) {
    _audioCaptureTimer = std::make_unique<halvex::platform::TimerSource>(
        halvex::platform::kDefaultMode, kAudioReportDelay, false,
        [this] { _audioCaptureEnable(); });
  }
  _audioCaptureTimer->cancel();
  _audioCaptureTimer->start();
}

void HXShareSelectWindowController::_audioCaptureEnable() {
  const bool on = window_ && window_->audioBtn()->isChecked();
  services_.sendMessageToMainApp(valueMessage(HXActionKeyAudioCapture, on));
}

void HXShareSelectWindowController::_annotaionBtnAction() {
  const CellModelPtr& selected = selection_.selectedModel();
  if (ScreenCaptureTarget* cover = services_.screenCapture ? services_.screenCapture() : nullptr) {
    cover->setIsPartialSharing(selected && selected->shareType == HXShareTypePartialDisplay);
  }
  const int state = window_ && window_->annotationBtn()->isChecked() ? 1 : 0;
  services_.sendJsonWithId33(valueMessage(HXActionKeyOthersAnnotate, state));
}

// ---- messages ----

void HXShareSelectWindowController::setParamDic(bool contentIsDisabled, bool whiteboardIsDisabled) {
  if (!_bShowedShareSelect) {
    // Not shown since the last sources message: refresh the lists only, with the flags in force.
    rebuildInBackground();
    return;
  }
  _bShowedShareSelect = false;
  _bContentEnable = !contentIsDisabled;
  _bWhiteboardEnable = !whiteboardIsDisabled;
  grid_->clear();
  _getModelArray();
  _addSubviews();
  window_->removeFunctionDisabledView();
  if (!_bContentEnable && !_bWhiteboardEnable) {
    window_->addFunctionDisabledView(
        TCPublicUtil::localizedString("STR_MEETING_SHARE_NOCONTENT_AND_WHITEBOARD_TIP1"),
        TCPublicUtil::localizedString("STR_MEETING_SHARE_NOCONTENT_AND_WHITEBOARD_TIP2"));
  }
  _refreshShareBtn();
}

void HXShareSelectWindowController::recieveMessage(const JsonValue& message) {
  using namespace halvex::message;
  if (readInt64(member(message, kActionTarget)) != HXActionTargetShareSelect ||
      readInt64(member(message, kActionType)) != HXActionTypeValue) {
    return;
  }
  const JsonValue* value = member(message, kActionValue);
  switch (readInt64(member(message, kActionKey))) {
    case HXActionKeySourcesDisabled:
      if (auto flags = readSourcesDisabled(value)) {
        setParamDic(flags->contentIsDisabled, flags->whiteboardIsDisabled);
      }
      break;
    case HXActionKeyMainAppName:
      if (auto name = readMainAppName(value)) setMainAppName(*name);
      break;
    case HXActionKeySelectedSource:
      if (auto id = readSelectedSource(value)) {
        selection_.setSelectedIndex(*id);
        if (!window_) preselectedBeforeLoad_ = true;
      }
      break;
    case HXActionKeyAudioCapture:
      if (auto on = readCheckboxState(value)) {
        loadWindow();
        window_->audioBtn()->setChecked(*on);
      }
      break;
    case HXActionKeyOthersAnnotate:
      if (auto on = readCheckboxState(value)) {
        loadWindow();
        window_->annotationBtn()->setChecked(*on);
      }
      break;
    default:
      break;
  }
}
