#pragma once

#include <QObject>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "kit/menus/recording_state.h"

class QLabel;

namespace halvex::kit {
class RecordingRowView;
}

// The content bar's recording pop-up: a local and a cloud row, each a label and a recording icon,
// whose looks follow one recording-state bit set (HXRecordingState), and which reports the user's
// choice through operationHandler. Main thread only.
class HXRecordingSelectionView : public QWidget {
  Q_OBJECT

 public:
  // The rounding of the menu's corners.
  static constexpr qreal kContainerRadius = 3.0;

  // Called with (HXRecordingType, start) when the user starts or stops a recording.
  using OperationHandler = std::function<void(std::uint64_t type, bool start)>;

  // A new menu in state 36 (both recordings can be started); the caller owns it until addToView.
  static HXRecordingSelectionView* loadFromNib();

  // Makes the menu a child of `view` (which then owns it); an explicitly hidden menu stays hidden.
  void addToView(QWidget* view);
  // Takes the menu out of its parent; the caller owns it again.
  void dismiss();

  // Merges a state from the main client: within each group (cloud, local) the bits of `state`
  // replace the others, bits of a group it does not mention stay. Each step is one set.
  void setupRecordingState(std::uint64_t state);
  // Width to fit both labels; origin and height kept.
  void adjustFrame();

  const OperationHandler& operationHandler() const { return operationHandler_; }
  void setOperationHandler(OperationHandler handler) { operationHandler_ = std::move(handler); }

  std::uint64_t currentRecordingState() const { return currentRecordingState_; }
  // Every set, also of the same value, updates the rows and is announced.
  void setCurrentRecordingState(std::uint64_t state);

  // The row clicks (wired to the rows; callable directly).
  void _localRecordingDidClicked();
  void _cloudRecordingDidClicked();

  // What the rows show now.
  halvex::kit::RecordingRowLooks rowLooks() const { return rows_; }
  const QLabel* localRecordingLabel() const;
  const QLabel* cloudRecordingLabel() const;
  bool isLocalRowHovered() const;
  bool isCloudRowHovered() const;

  double _getRecordingLabelMaxWidth() const;
  double _getContentViewFittingWidth() const;

 signals:
  // After the menu's own rows have followed the set.
  void currentRecordingStateChanged(quint64 newValue, quint64 oldValue);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  HXRecordingSelectionView();
  void observeRecordingState(std::uint64_t state);
  void showRows();
  void layoutRows();

  halvex::kit::RecordingRowView* localRow_ = nullptr;
  halvex::kit::RecordingRowView* cloudRow_ = nullptr;
  halvex::kit::RecordingRowLooks rows_;
  OperationHandler operationHandler_;
  std::uint64_t currentRecordingState_ = 0;
};
