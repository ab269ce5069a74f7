#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/runloop/run_loop.h"
#include "platform/runloop/serial_queue.h"
#include "share_select/share_select_services.h"
#include "share_select/share_selection.h"
#include "share_select/source_list_builder.h"
#include "share_select/source_picture_loader.h"
#include "shell/link/window_targets.h"

class HXShareSelectWindow;
class ShareSelectGridView;

// Runs the share-source picker: the link's target 4. Shows the grid of displays, the part of the
// first display, the whiteboard and the application windows, keeps the selection, and sends the
// chosen source (type 46) and the checkbox states (keys 221, 222) to the main client.
//
// Threads: everything here is main-thread state. Lists are built either on the main thread (a
// visible rebuild) or on `modelsQueue_` from inputs copied on the main thread; a result comes
// back whole through the main queue and is dropped when `generation_` moved on meanwhile.
class HXShareSelectWindowController : public QObject, public ShareSelectTarget {
  Q_OBJECT

 public:
  explicit HXShareSelectWindowController(ShareSelectServices services);
  ~HXShareSelectWindowController() override;

  // Makes ready what the first show would otherwise wait for: the window (native window, style,
  // fonts) on the main thread, the sources' connections on the list worker. Nothing runs after
  // it: an idle program stays idle.
  void prepare();

  void showShareSelect() override;
  void hideShareSelect() override;
  void recieveMessage(const JsonValue& message) override;

  // The sources message (key 218).
  void setParamDic(bool contentIsDisabled, bool whiteboardIsDisabled);
  void setMainAppName(const std::string& name) { mainAppName_ = name; }

  // User actions (also driven by tests and the gallery).
  void _handlerCellSingleClick(const CellModelPtr& model);
  void _handlerCellDoubleClick(const CellModelPtr& model);
  void _shareBtnClick();
  void _audioBtnClick();
  void _annotaionBtnAction();

  // For tests and the gallery.
  HXShareSelectWindow* window() const { return window_; }
  ShareSelectGridView* gridView() const { return grid_.get(); }
  const std::vector<CellModelPtr>& cellModels() const { return lists_.cells; }
  const ShareSelection& selection() const { return selection_; }
  bool isShowedShareSelect() const { return _bShowedShareSelect; }
  // Blocks until queued list building and picture reads are done; their results are then on the
  // main queue.
  void waitForBackgroundWork();

 private:
  void loadWindow();
  void _initUI();
  void placeOnMainScreen(bool always);
  SourceListInputs snapshotInputs() const;
  void _getModelArray();
  // What the window system reports, read ahead on the list worker at a show: the sources
  // message that follows builds its lists from it rather than waiting for the server then.
  struct SourceReading {
    std::vector<halvex::platform::DisplaySource> displays;
    std::vector<halvex::platform::WindowSource> windows;
    std::chrono::steady_clock::time_point readAt;
  };
  void readSourcesAhead();
  std::optional<SourceReading> takeSourcesReadAhead();
  void rebuildInBackground();
  void adoptLists(SourceLists lists);
  void _addSubviews();
  void _refreshShareBtn();
  void shareModel(const CellModelPtr& model);
  void _shareSelectDoubleClick(JsonValue value);
  void _audioCaptureEnable();
  void startPicturesOnceGridPainted();
  std::function<void()> startPicturesTask();  // guarded: does nothing once this is gone
  void startPictures();
  bool eventFilter(QObject* watched, QEvent* event) override;
  void pictureArrived(const PictureRequest& request, const QImage& picture, const QImage& icon);
  void setRedirectHeld(bool held);
  void orderOut();

  ShareSelectServices services_;
  HXShareSelectWindow* window_ = nullptr;  // owned here; made at the first show
  std::unique_ptr<ShareSelectGridView> grid_;
  SourceLists lists_;
  ShareSelection selection_;
  bool _bContentEnable = false;
  bool _bWhiteboardEnable = false;
  bool _bShowedShareSelect = false;
  std::string mainAppName_;
  std::uint64_t generation_ = 0;
  bool preselectedBeforeLoad_ = false;
  bool visibleRedirectHeld_ = false;
  int picturesPending_ = 0;
  std::vector<PictureRequest> picturesToStart_;  // waiting for the grid to be painted
  QPointer<QWidget> paintAwaited_;               // the grid's first cell, until it paints
  std::uint64_t paintWait_ = 0;  // moves when a wait for a grid's paint begins and when it ends
  std::set<std::int64_t> displaysWithoutPicture_;  // displays whose failed picture was logged
  std::shared_future<SourceReading> readAhead_;    // set on the list worker, taken here
  std::unique_ptr<halvex::platform::TimerSource> _audioCaptureTimer;
  std::unique_ptr<SourcePictureLoader> pictures_;
  // Last member: its destructor runs what is queued and joins before the rest goes.
  std::unique_ptr<halvex::platform::SerialQueue> modelsQueue_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
