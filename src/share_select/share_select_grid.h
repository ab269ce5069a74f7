#pragma once

#include <QRect>
#include <QSize>
#include <cstddef>

// The picker's grid in the scroll view's document view (origin top-left): four columns of
// 200 x 134 cells with 5-point gaps, a margin of 20, a row pitch of 176, a 16-point caption
// 6 points under each cell.
namespace share_select_grid {

inline constexpr int kColumns = 4;
inline constexpr int kCellWidth = 200;
inline constexpr int kCellHeight = 134;
inline constexpr int kColumnPitch = 205;
inline constexpr int kRowPitch = 176;
inline constexpr int kMargin = 20;
inline constexpr int kCaptionWidth = 188;
inline constexpr int kCaptionHeight = 16;
// More cells than this need the vertical scroller: the document makes room for it.
inline constexpr std::size_t kCellsWithoutScroller = 12;
inline constexpr int kScrollerWidth = 15;
inline constexpr int kExtraHeightWithScroller = 40;

QRect cellFrame(std::size_t index);
QRect captionFrame(std::size_t index);
// The document view's size for `count` sources in a scroll view of `scrollViewSize`.
QSize documentSize(std::size_t count, QSize scrollViewSize);

}  // namespace share_select_grid
