#include "share_select/share_select_grid_view.h"

#include <QScrollBar>

#include "kit/labels/hx_flipped_view.h"
#include "share_select/hx_share_select_window.h"
#include "share_select/share_select_caption.h"
#include "share_select/share_select_grid.h"
#include "shell/log/ui_log.h"

ShareSelectGridView::ShareSelectGridView(HXShareSelectWindow* window) : window_(window) {}

void ShareSelectGridView::clear() {
  // Last first, as the views were stacked.
  for (auto it = captions_.rbegin(); it != captions_.rend(); ++it) delete *it;
  for (auto it = cells_.rbegin(); it != cells_.rend(); ++it) delete *it;
  captions_.clear();
  cells_.clear();
  models_.clear();
}

void ShareSelectGridView::rebuild(const std::vector<CellModelPtr>& models,
                                  const std::vector<bool>& selected,
                                  const HXShareSelectCellView::ClickBlock& singleClick,
                                  const HXShareSelectCellView::ClickBlock& doubleClick) {
  QWidget* document = window_->flippedView();
  // Built hidden and shown once: for every widget shown inside a visible window Qt asks the X
  // server where the pointer is (to send enter and leave), a round trip each.
  const bool shown = !document->isHidden();
  document->hide();
  clear();
  UILogImpl("UI", 3, "share app: {}, cell count:{}",
            "-[HXShareSelectWindowController _addSubviews]", models.size());
  models_ = models;
  for (std::size_t i = 0; i < models.size(); ++i) {
    const CellModelPtr& model = models[i];
    auto* cell = new HXShareSelectCellView(document);
    cell->setGeometry(share_select_grid::cellFrame(i));
    cell->setMTag(model->uniqueId);
    cell->setModel(model);
    cell->setCellImage(model->image);
    cell->setSingleClick(singleClick);
    cell->setDoubleClick(doubleClick);
    cell->setIsSelected(i < selected.size() && selected[i]);
    cell->show();
    cells_.push_back(cell);

    const std::string& title = model->title.value_or(std::string());
    const std::string& text =
        title.empty() ? model->windowOwnerName.value_or(std::string()) : title;
    auto* caption =
        new ShareSelectCaption(QStringLiteral(" ") + QString::fromStdString(text), document);
    caption->setGeometry(share_select_grid::captionFrame(i));
    caption->show();
    captions_.push_back(caption);
  }
  const QSize viewport = window_->scrollView()->size();
  document->resize(share_select_grid::documentSize(models.size(), viewport));
  document->setVisible(shown);
  window_->scrollView()->verticalScrollBar()->setValue(0);
}

void ShareSelectGridView::setSelection(const std::vector<bool>& selected) {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    cells_[i]->setIsSelected(i < selected.size() && selected[i]);
  }
}

void ShareSelectGridView::setPicture(std::uint64_t shareType, std::int64_t uniqueId,
                                     const QImage& picture, const QImage& icon) {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    const CellModelPtr& model = models_[i];
    if (model->shareType != shareType || model->uniqueId != uniqueId) continue;
    if (!picture.isNull()) cells_[i]->setCellImage(picture);
    if (!icon.isNull()) captions_[i]->setIcon(icon);
  }
}
