#include "share_select/hx_share_select_cell_model.h"

#include "shell/message/json_value.h"

CellModelPtr HXShareSelectCellModel::copy() const {
  auto model = std::make_shared<HXShareSelectCellModel>(*this);
  model->uniqueId = uniqueId + 1;
  return model;
}

JsonValue HXShareSelectCellModel::toJsonObject() const {
  JsonValue object = JsonValue::object();
  object["pid"] = pid;
  object["shareType"] = shareType;
  object["displayId"] = displayId;
  object["uniqueId"] = uniqueId;
  if (title) object["title"] = *title;
  if (windowOwnerName) object["windowOwnerName"] = *windowOwnerName;
  if (bounds) object["bounds"] = *bounds;
  if (displayBounds) object["displayBounds"] = *displayBounds;
  return object;
}

std::string HXShareSelectCellModel::toJsonText() const {
  // Titles come from other applications and were made valid UTF-8 when read; replacing keeps a
  // stray byte from ever making the message unwritable.
  return toJsonObject().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
