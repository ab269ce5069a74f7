#pragma once

#include <QRegion>
#include <array>
#include <vector>

#include "annotation/annotation_send.h"

class HXToobarButton;
class HXToobarBackgroundView;
class HXCornerView;
class TCTabButton;
class QWidget;
namespace halvex::platform {
struct Screen;
}

// The toolbar window's views, built in code: the panel with its eight buttons, the colour
// palette below the colour button and the save tip below the panel. Views belong to the window.
struct ToolbarLayout {
  HXToobarBackgroundView* backView = nullptr;
  HXToobarButton* closeBtn = nullptr;
  HXToobarButton* mouseBtn = nullptr;
  HXToobarButton* penBtn = nullptr;
  HXToobarButton* highliterBtn = nullptr;
  HXToobarButton* eraserBtn = nullptr;
  HXToobarButton* clearBtn = nullptr;
  HXToobarButton* colorBtn = nullptr;
  HXToobarButton* saveBtn = nullptr;
  QWidget* colorView = nullptr;
  std::array<TCTabButton*, 4> colorChips{};
  std::array<QWidget*, 4> chipRings{};  // the ring around each chip (markChosenColor)
  HXCornerView* tipView = nullptr;

  // Every button inside the panel, the ones a tool choice deselects.
  std::vector<HXToobarButton*> backViewButtons() const;
};

// Builds the views into `window` (images, captions, panel colours) and sizes the window.
void buildToolbarLayout(ToolbarLayout& layout, QWidget* window,
                        const halvex::annotation::MessageSender& sender);
// Marks the chip of the chosen colour (1 to 4) with a bright ring; the others keep a faint one.
void markChosenColor(ToolbarLayout& layout, int colorIndex);
bool isChipMarked(const ToolbarLayout& layout, int colorIndex);
// Shows `text` in the tip (the saved note with its tick, or the failure text without), centred
// below the panel.
void setToolbarTipText(ToolbarLayout& layout, const QString& text, bool saved);
// Puts the window at the top centre of `screen`, below where the content bar stands.
void placeToolbarWindow(QWidget* window, const halvex::platform::Screen& screen);
// True while the panel shows wholly on `screen`.
bool isPanelOnScreen(const ToolbarLayout& layout, const halvex::platform::Screen& screen);
// The parts of the window that show now (panel, palette, tip): its shape without a compositor.
QRegion toolbarVisibleRegion(const ToolbarLayout& layout);
