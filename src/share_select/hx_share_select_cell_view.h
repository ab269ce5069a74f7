#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>

#include "share_select/hx_share_select_cell_model.h"

// One source in the picker's grid: a white card with radius 3 showing the picture aspect-fitted
// (shrunk only) with a 1-point border, and above it the hover and selection borders: outer 8 pt in
// 0xB5E2FE (alpha 1 when selected, 0.5 while hovered), inner 3 pt in 0x44B5FF when selected.
// A single click and a double click call their blocks with the model; three or more do nothing.
// Main thread only.
class HXShareSelectCellView : public QWidget {
  Q_OBJECT

 public:
  using ClickBlock = std::function<void(const CellModelPtr&)>;

  explicit HXShareSelectCellView(QWidget* parent = nullptr);

  void setCellImage(const QImage& image);
  QImage cellImage() const { return image_; }

  bool isSelected() const { return _isSelected; }
  void setIsSelected(bool selected);

  void setSingleClick(ClickBlock block) { _singleClick = std::move(block); }
  void setDoubleClick(ClickBlock block) { _doubleClick = std::move(block); }

  std::int64_t mTag() const { return _mTag; }
  void setMTag(std::int64_t tag) { _mTag = tag; }
  const CellModelPtr& model() const { return _model; }
  void setModel(CellModelPtr model) { _model = std::move(model); }

  // The borders as drawn now (tests and the gallery read them).
  qreal outerBorderWidth() const { return outerWidth_; }
  QColor outerBorderColor() const { return outerColor_; }
  qreal innerBorderWidth() const { return innerWidth_; }
  // Where the picture goes: inside the inner frame.
  QRect imageViewFrame() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void pressed(QPoint position, std::uint64_t timestamp);

  bool _isSelected = false;
  std::int64_t _mTag = 0;
  CellModelPtr _model;
  ClickBlock _singleClick;
  ClickBlock _doubleClick;
  QImage image_;
  qreal outerWidth_ = 0;
  QColor outerColor_;
  qreal innerWidth_ = 0;
  QColor innerColor_;
  // Click counting: presses close in time and place make one multi-click. Time is the events'
  // own (the X server's milliseconds), not when they are handled: a busy or loaded process may
  // handle the second press of a quick double click long after it happened.
  std::optional<std::uint64_t> lastPressTime_;
  QPoint lastPressPosition_;
  int clickCount_ = 0;
};
