#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "share_select/hx_share_select_cell_model.h"

// Which source the picker has selected. The stored id survives rebuilds, so a source that comes
// back is selected again; the selected model is only ever one the grid shows. Main thread only.
class ShareSelection {
 public:
  // `_selectedCellIndex`: the selected source's uniqueId; 0 selects the first cell at the next
  // grid building. Key 220 sets it.
  std::int64_t selectedIndex() const { return selectedIndex_; }
  void setSelectedIndex(std::int64_t index) { selectedIndex_ = index; }
  const CellModelPtr& selectedModel() const { return selectedModel_; }

  // A new grid of `models`: the first cell is selected when the stored id is 0, else every cell
  // with the stored id. Returns, per cell, whether it is selected. When no cell matches, the
  // selected model is cleared (sharing a source the grid no longer shows would send a stale one).
  std::vector<bool> gridBuilt(const std::vector<CellModelPtr>& models);

  // A single click on `model`. Returns the selection of every cell of `models`, or nothing when
  // the click changes nothing (the same source on the same display).
  std::optional<std::vector<bool>> singleClick(const CellModelPtr& model,
                                               const std::vector<CellModelPtr>& models);

  // True when the selected model is one of `models`: only then may it be shared.
  bool hasSharableSelection(const std::vector<CellModelPtr>& models) const;

 private:
  std::vector<bool> marks(const std::vector<CellModelPtr>& models) const;

  std::int64_t selectedIndex_ = 0;
  CellModelPtr selectedModel_;
};
