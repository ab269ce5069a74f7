#pragma once

#include <QImage>
#include <vector>

#include "share_select/hx_share_select_cell_view.h"

class HXShareSelectWindow;
class ShareSelectCaption;

// The cells and captions of the picker's grid in the window's document view. Main thread only.
class ShareSelectGridView {
 public:
  explicit ShareSelectGridView(HXShareSelectWindow* window);

  // Replaces the grid by one cell and caption per model (`_addSubviews`); `selected` marks cells.
  void rebuild(const std::vector<CellModelPtr>& models, const std::vector<bool>& selected,
               const HXShareSelectCellView::ClickBlock& singleClick,
               const HXShareSelectCellView::ClickBlock& doubleClick);
  void clear();
  void setSelection(const std::vector<bool>& selected);

  // A picture for every cell of that kind and id (a window's, or a display's); an icon for its
  // caption.
  void setPicture(std::uint64_t shareType, std::int64_t uniqueId, const QImage& picture,
                  const QImage& icon);

  const std::vector<CellModelPtr>& models() const { return models_; }
  const std::vector<HXShareSelectCellView*>& cells() const { return cells_; }
  const std::vector<ShareSelectCaption*>& captions() const { return captions_; }

 private:
  HXShareSelectWindow* window_;
  std::vector<CellModelPtr> models_;
  std::vector<HXShareSelectCellView*> cells_;  // owned by the document view
  std::vector<ShareSelectCaption*> captions_;  // owned by the document view
};
