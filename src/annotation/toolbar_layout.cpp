#include "annotation/toolbar_layout.h"

#include <QPainter>
#include <QPainterPath>

#include "annotation/hx_toobar_background_view.h"
#include "annotation/hx_toobar_button.h"
#include "kit/buttons/tc_tab_button.h"
#include "kit/categories/halvex_image.h"
#include "kit/categories/hx_color.h"
#include "kit/categories/tc_extention.h"
#include "kit/labels/hx_corner_view.h"
#include "platform/geometry/screens.h"
#include "shell/util/tc_public_util.h"

namespace {

constexpr int kPadding = 8;
// The grip at the panel's left end: a visible place to take the toolbar by (the panel's
// background drags the window).
constexpr int kGripWidth = 22;
constexpr int kButtonCount = 8;
constexpr int kPanelHeight = 64;
constexpr int kPanelWidth = kGripWidth + kButtonCount * HXToobarButton::kSize.width() + kPadding;
constexpr int kGap = 6;
constexpr int kChip = 24;
constexpr int kChipPitch = 28;
constexpr int kPaletteWidth = 4 * kChipPitch + kPadding;
constexpr int kPaletteHeight = 40;
constexpr int kTipHeight = 28;
constexpr int kWindowHeight = kPanelHeight + kGap + kPaletteHeight;
constexpr qreal kRadius = 6;
// Below the content bar at the top of the screen.
constexpr int kTopOffset = 80;

struct ButtonSpec {
  const char* selected;
  const char* normal;
  const char* hover;
  const char* titleKey;
  bool brightTitle;
};

HXToobarButton* makeButton(QWidget* panel, int index, const ButtonSpec& spec) {
  auto* button = new HXToobarButton(panel);
  button->move(kGripWidth + index * HXToobarButton::kSize.width(), 2);
  if (spec.selected) button->selectedImage = Halvex::imageNamed(spec.selected);
  button->normalImage = Halvex::imageNamed(spec.normal);
  button->hoverImage = Halvex::imageNamed(spec.hover);
  if (spec.titleKey) button->setTitleStr(TCPublicUtil::localizedString(spec.titleKey));
  button->setShowHighlighTitle(spec.brightTitle);
  button->setShowSmallImage(true);
  button->setSelected(false);
  return button;
}

// Two columns of dots: where the toolbar can be taken and dragged. Clicks pass to the panel.
class ToolbarGrip : public QWidget {
 public:
  explicit ToolbarGrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::OpenHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 110));
    const qreal left = width() / 2.0 - 3;
    const qreal top = height() / 2.0 - 10;
    for (int row = 0; row < 5; ++row)
      for (int column = 0; column < 2; ++column)
        painter.drawEllipse(QPointF(left + column * 6, top + row * 5), 1.3, 1.3);
  }
};

// A ring around a palette chip: light on every chip, so the black one shows on the black
// palette, and bright and thick around the chosen colour. Clicks pass to the chip.
class ChipRing : public QWidget {
 public:
  explicit ChipRing(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setChosen(bool chosen) {
    chosen_ = chosen;
    update();
  }
  bool chosen() const { return chosen_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const qreal pen = chosen_ ? 2.0 : 1.0;
    painter.setPen(QPen(chosen_ ? QColor(255, 255, 255, 235) : QColor(255, 255, 255, 90), pen));
    painter.drawEllipse(QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2));
  }

 private:
  bool chosen_ = false;
};

QRegion roundedRegion(const QRect& rect) {
  QPainterPath path;
  path.addRoundedRect(QRectF(rect), kRadius, kRadius);
  return QRegion(path.toFillPolygon().toPolygon());
}

}  // namespace

std::vector<HXToobarButton*> ToolbarLayout::backViewButtons() const {
  return {closeBtn, mouseBtn, penBtn, highliterBtn, eraserBtn, clearBtn, colorBtn, saveBtn};
}

void buildToolbarLayout(ToolbarLayout& layout, QWidget* window,
                        const halvex::annotation::MessageSender& sender) {
  window->setAttribute(Qt::WA_TranslucentBackground);
  window->resize(kPanelWidth, kWindowHeight);

  layout.backView = new HXToobarBackgroundView(sender, window);
  layout.backView->setGeometry(0, 0, kPanelWidth, kPanelHeight);
  TCExtention::setCornerRadius(layout.backView, kRadius);
  TCExtention::setBackgroundColor(layout.backView, HXColor::black()(0.9));

  QWidget* panel = layout.backView;
  auto* grip = new ToolbarGrip(panel);
  grip->setGeometry(0, 0, kGripWidth, kPanelHeight);
  layout.closeBtn = makeButton(
      panel, 0, {"an_tool_close", "an_tool_close", "an_tool_close_hover", nullptr, false});
  // The mouse and clear images are named with "on" and "off" the other way round.
  layout.mouseBtn = makeButton(panel, 1,
                               {"wb_tool_mouse_off", "wb_tool_mouse_on", "wb_tool_mouse_hover",
                                "STR_MEETING_SHARE_TOOL_MOUSE", false});
  layout.penBtn = makeButton(panel, 2,
                             {"wb_tool_pen_on", "wb_tool_pen_off", "wb_tool_pen_cover",
                              "STR_MEETING_SHARE_TOOL_PEN", false});
  layout.highliterBtn =
      makeButton(panel, 3,
                 {"wb_tool_highliter_on", "wb_tool_highliter_off", "wb_tool_highliter_cover",
                  "STR_MEETING_SHARE_TOOL_HIGNLIGNTER", false});
  layout.eraserBtn = makeButton(panel, 4,
                                {"wb_tool_eraser_on", "wb_tool_eraser_off", "wb_tool_eraser_cover",
                                 "STR_MEETING_SHARE_TOOL_ERASER", false});
  layout.clearBtn = makeButton(panel, 5,
                               {"wb_tool_clear_off", "wb_tool_clear_on", "wb_tool_clear_cover",
                                "STR_MEETING_SHARE_TOOL_CLEAR", true});
  layout.colorBtn = makeButton(
      panel, 6,
      {nullptr, "wb_tool_color4_on", "wb_tool_color4_cover", "STR_MEETING_SHARE_TOOL_COLOR", true});
  layout.saveBtn = makeButton(panel, 7,
                              {"wb_tool_save_on", "wb_tool_save_on", "wb_tool_save_hover",
                               "STR_MEETING_SHARE_TOOL_SAVE", true});

  layout.colorView = new QWidget(window);
  const int colorCentre = layout.colorBtn->geometry().center().x();
  layout.colorView->setGeometry(colorCentre - kPaletteWidth / 2, kPanelHeight + kGap, kPaletteWidth,
                                kPaletteHeight);
  TCExtention::setCornerRadius(layout.colorView, kRadius);
  TCExtention::setBackgroundColor(layout.colorView, HXColor::black()(0.9));
  const char* chipImages[4][2] = {{"wb_tool_color1_on", "wb_tool_color1_cover"},
                                  {"wb_tool_color2_on", "wb_tool_color2_cover"},
                                  {"wb_tool_color3_off", "wb_tool_color3_cover"},
                                  {"wb_tool_color4_on", "wb_tool_color4_cover"}};
  for (int i = 0; i < 4; ++i) {
    const QRect chipFrame(kPadding / 2 + i * kChipPitch + (kChipPitch - kChip) / 2,
                          (kPaletteHeight - kChip) / 2, kChip, kChip);
    auto* ring = new ChipRing(layout.colorView);
    ring->setGeometry(chipFrame.adjusted(-2, -2, 2, 2));
    layout.chipRings[i] = ring;
    auto* chip = new TCTabButton(layout.colorView);
    chip->setGeometry(chipFrame);
    chip->setNormalImage(Halvex::imageNamed(chipImages[i][0]));
    chip->setHoverImage(Halvex::imageNamed(chipImages[i][1]));
    chip->setSelected(false);
    layout.colorChips[i] = chip;
  }

  layout.tipView = new HXCornerView(window);
  layout.tipView->setTextString(
      TCPublicUtil::localizedString("STR_MEETING_ANNOTATION_DOWNLOAD_TIP"));
  layout.tipView->setTextColor(HXColor::white()(0.9));
  layout.tipView->setTextFontSize(12);
  layout.tipView->setBackgroundColor(HXColor::black()(0.8));
  layout.tipView->setCornerRadius(4);
  layout.tipView->setIsRoundedCornerLeftTop(true);
  layout.tipView->setIsRoundedCornerLeftBottom(true);
  layout.tipView->setIsRoundedCornerRightTop(true);
  layout.tipView->setIsRoundedCornerRightBottom(true);
  layout.tipView->setContentLeftRightInset(8);
  layout.tipView->setTapOfImageBetweenText(4);
  setToolbarTipText(layout, layout.tipView->textString(), true);
}

void setToolbarTipText(ToolbarLayout& layout, const QString& text, bool saved) {
  // The tick belongs to the saved note only.
  layout.tipView->setSignImg(saved ? Halvex::imageNamed("wb_tool_save_tip").toImage() : QImage());
  layout.tipView->setTextString(text);
  const int tipWidth = static_cast<int>(layout.tipView->getCornerViewWidth()) + 5;
  layout.tipView->setGeometry((layout.backView->width() - tipWidth) / 2,
                              layout.backView->height() + kGap, tipWidth, kTipHeight);
}

void placeToolbarWindow(QWidget* window, const halvex::platform::Screen& screen) {
  const QRectF area = screen.qtAvailableGeometry;
  if (area.isEmpty()) return;
  window->move(int(area.center().x() - window->width() / 2.0), int(area.top()) + kTopOffset);
}

bool isPanelOnScreen(const ToolbarLayout& layout, const halvex::platform::Screen& screen) {
  const QRect panel = layout.backView->geometry().translated(layout.backView->window()->pos());
  return screen.qtGeometry.contains(QRectF(panel));
}

void markChosenColor(ToolbarLayout& layout, int colorIndex) {
  for (int i = 0; i < 4; ++i) {
    if (layout.chipRings[i])
      static_cast<ChipRing*>(layout.chipRings[i])->setChosen(i + 1 == colorIndex);
  }
}

bool isChipMarked(const ToolbarLayout& layout, int colorIndex) {
  if (colorIndex < 1 || colorIndex > 4 || !layout.chipRings[colorIndex - 1]) return false;
  return static_cast<const ChipRing*>(layout.chipRings[colorIndex - 1])->chosen();
}

QRegion toolbarVisibleRegion(const ToolbarLayout& layout) {
  QRegion region = roundedRegion(layout.backView->geometry());
  if (!layout.colorView->isHidden()) region += roundedRegion(layout.colorView->geometry());
  if (!layout.tipView->isHidden()) region += roundedRegion(layout.tipView->geometry());
  return region;
}
