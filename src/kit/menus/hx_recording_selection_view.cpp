#include "kit/menus/hx_recording_selection_view.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>

#include "kit/categories/hx_color.h"
#include "kit/labels/label_text.h"
#include "kit/menus/recording_row_view.h"

using namespace halvex::kit;

namespace {
constexpr int kRowHeight = 34;
constexpr int kMenuPadding = 4;
constexpr qreal kLabelFontSize = 12;
}  // namespace

HXRecordingSelectionView* HXRecordingSelectionView::loadFromNib() {
  return new HXRecordingSelectionView();
}

HXRecordingSelectionView::HXRecordingSelectionView() : QWidget(nullptr) {
  setAttribute(Qt::WA_TranslucentBackground);
  localRow_ = new RecordingRowView(this, [this] { _localRecordingDidClicked(); });
  cloudRow_ = new RecordingRowView(this, [this] { _cloudRecordingDidClicked(); });
  rows_ = initialRecordingRows();
  showRows();
  resize(120, kMenuPadding * 2 + kRowHeight * 2);
  setCurrentRecordingState(kRecordingStateAtLoad);
}

void HXRecordingSelectionView::addToView(QWidget* view) {
  const bool keepHidden =
      testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
  setParent(view);
  setVisible(!keepHidden);
}

void HXRecordingSelectionView::dismiss() {
  hide();
  setParent(nullptr);
}

void HXRecordingSelectionView::setCurrentRecordingState(std::uint64_t state) {
  const std::uint64_t old = currentRecordingState_;
  currentRecordingState_ = state;
  observeRecordingState(state);
  emit currentRecordingStateChanged(state, old);
}

void HXRecordingSelectionView::observeRecordingState(std::uint64_t state) {
  rows_ = recordingRowsForState(state, rows_);
  showRows();
  adjustFrame();
}

void HXRecordingSelectionView::showRows() {
  localRow_->setLook(rows_.local);
  cloudRow_->setLook(rows_.cloud);
}

void HXRecordingSelectionView::setupRecordingState(std::uint64_t state) {
  for (std::uint64_t value : recordingStateMergeSets(currentRecordingState_, state))
    setCurrentRecordingState(value);
}

void HXRecordingSelectionView::_localRecordingDidClicked() {
  const RecordingClick click = localRecordingClick(currentRecordingState_);
  if (click.rowBefore) {
    rows_.local = *click.rowBefore;
    showRows();
  }
  for (std::uint64_t value : click.sets) setCurrentRecordingState(value);
  if (click.handlerCall && operationHandler_)
    operationHandler_(click.handlerCall->first, click.handlerCall->second);
}

void HXRecordingSelectionView::_cloudRecordingDidClicked() {
  const RecordingClick click = cloudRecordingClick(currentRecordingState_);
  if (click.undimRow) rows_.cloud.dimmed = false;
  if (click.rowBefore) rows_.cloud = *click.rowBefore;
  if (click.undimRow || click.rowBefore) showRows();
  for (std::uint64_t value : click.sets) setCurrentRecordingState(value);
  if (click.handlerCall && operationHandler_)
    operationHandler_(click.handlerCall->first, click.handlerCall->second);
}

double HXRecordingSelectionView::_getRecordingLabelMaxWidth() const {
  const QFont font = systemFontOfSize(kLabelFontSize);
  return std::max(naturalTextSize(localRow_->label()->text(), font).width(),
                  naturalTextSize(cloudRow_->label()->text(), font).width());
}

double HXRecordingSelectionView::_getContentViewFittingWidth() const {
  const double widest = _getRecordingLabelMaxWidth();
  return recordingMenuFittingWidth(widest, widest);
}

void HXRecordingSelectionView::adjustFrame() {
  resize(static_cast<int>(_getContentViewFittingWidth()), height());
}

const QLabel* HXRecordingSelectionView::localRecordingLabel() const { return localRow_->label(); }
const QLabel* HXRecordingSelectionView::cloudRecordingLabel() const { return cloudRow_->label(); }
bool HXRecordingSelectionView::isLocalRowHovered() const { return localRow_->isHovered(); }
bool HXRecordingSelectionView::isCloudRowHovered() const { return cloudRow_->isHovered(); }

void HXRecordingSelectionView::layoutRows() {
  localRow_->setGeometry(0, kMenuPadding, width(), kRowHeight);
  cloudRow_->setGeometry(0, kMenuPadding + kRowHeight, width(), kRowHeight);
}

void HXRecordingSelectionView::resizeEvent(QResizeEvent*) { layoutRows(); }

void HXRecordingSelectionView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath container;
  container.addRoundedRect(QRectF(rect()), kContainerRadius, kContainerRadius);
  painter.fillPath(container, HXColor::Color()(0x232433, 0.96f));
}
