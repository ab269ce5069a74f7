#include "share_select/share_selection.h"

#include <algorithm>

std::vector<bool> ShareSelection::gridBuilt(const std::vector<CellModelPtr>& models) {
  std::vector<bool> selected(models.size(), false);
  CellModelPtr found;
  for (std::size_t i = 0; i < models.size(); ++i) {
    if (i == 0 && selectedIndex_ == 0) {
      selectedIndex_ = models[i]->uniqueId;
      found = models[i];
      selected[i] = true;
    } else if (models[i]->uniqueId == selectedIndex_) {
      found = models[i];
      selected[i] = true;
    }
  }
  selectedModel_ = found;
  return selected;
}

std::optional<std::vector<bool>> ShareSelection::singleClick(
    const CellModelPtr& model, const std::vector<CellModelPtr>& models) {
  if (!model) return std::nullopt;
  if (model->uniqueId == selectedIndex_ && selectedModel_ &&
      model->displayId == selectedModel_->displayId) {
    return std::nullopt;
  }
  selectedIndex_ = model->uniqueId;
  selectedModel_ = model;
  return marks(models);
}

bool ShareSelection::hasSharableSelection(const std::vector<CellModelPtr>& models) const {
  return selectedModel_ && std::find(models.begin(), models.end(), selectedModel_) != models.end();
}

std::vector<bool> ShareSelection::marks(const std::vector<CellModelPtr>& models) const {
  std::vector<bool> selected(models.size(), false);
  for (std::size_t i = 0; i < models.size(); ++i) {
    selected[i] = selectedModel_ && models[i]->uniqueId == selectedIndex_ &&
                  models[i]->displayId == selectedModel_->displayId;
  }
  return selected;
}
