#include "little_window/little_window_view.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/categories/hx_color.h"
#include "kit/categories/tc_extention.h"
#include "kit/labels/hx_tool_tip_view.h"
#include "little_window/hx_video_view.h"
#include "little_window/little_window_alert.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/render/video_surface.h"
#include "platform/view/system_font.h"

using halvex::little_window::kBarHeight;
using halvex::little_window::kWindowWidth;

namespace {

// Below a tile's centred name (30 to 52 from its top).
constexpr int kOnHoldTitleTop = 58;
constexpr int kOnHoldMargin = 8;

QWidget* filledView(QWidget* parent, std::int32_t rgb, float alpha) {
  auto* view = new QWidget(parent);
  TCExtention::setBackgroundColor(view, HXColor::Color()(rgb, alpha));
  return view;
}

QLabel* plainLabel(QWidget* parent, qreal size, const QColor& color) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);  // participant names are text, never markup
  label->setFont(halvex::platform::systemFont(size));
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
  return label;
}

}  // namespace

LittleWindowView::LittleWindowView() {
  setAttribute(Qt::WA_Hover);
  resize(kWindowWidth, halvex::little_window::kFirstLoadHeight);

  // One GL surface beneath the tiles for all their video (where the platform has OpenGL).
  if (TCRenderLayer::platformOffersOpenGL()) {
    videoSurface_ = new VideoSurface(this);
    videoSurface_->setGeometry(rect());
  }
  for (int slot = 0; slot < 4; ++slot) {
    auto* tile = new HXVideoView(this);
    tile->hide();
    if (videoSurface_) tile->videoLayer()->useSharedSurface(videoSurface_);
    tiles_[static_cast<std::size_t>(slot)] = tile;
  }

  bottomView_ = filledView(this, 0x10101F, 1);
  miniView_ = filledView(this, 0x10101F, 1);
  miniViewLabel_ = plainLabel(miniView_, 12, HXColor::white()(0.9));
  miniViewLabel_->setGeometry(12, 0, kWindowWidth - 24, kBarHeight);
  miniViewLabel_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);

  nameLabelCenter_ = plainLabel(this, 14, QColor(255, 255, 255, 230));
  nameLabelCenter_->setAlignment(Qt::AlignCenter);
  nameLabelCenter_->hide();
  stateLabelCenter_ = plainLabel(this, 12, QColor(255, 255, 255, 230));
  stateLabelCenter_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  stateLabelCenter_->setWordWrap(true);
  stateLabelCenter_->hide();

  toolbarView_ = filledView(this, 0x1C202A, 1);
  toolbarView_->setGeometry(0, 0, kWindowWidth, kBarHeight);
  miniTool_ = addTool(toolbarView_, 8, 6, 24);
  littleTool_ = addTool(toolbarView_, 36, 6, 24);
  mutiTool_ = addTool(toolbarView_, 64, 6, 24);
  bigTool_ = addTool(toolbarView_, 92, 6, 24);
  cameraBgView_ = filledView(toolbarView_, 0x424252, 0.6f);
  cameraBgView_->setGeometry(158, 4, 36, 28);
  TCExtention::setCornerRadius(cameraBgView_, 1.0);
  cameraCIV_ = addTool(cameraBgView_, 6, 2, 24);
  micBgView_ = filledView(toolbarView_, 0x424252, 0.6f);
  micBgView_->setGeometry(198, 4, 36, 28);
  TCExtention::setCornerRadius(micBgView_, 1.0);
  micCIV_ = addTool(micBgView_, 6, 2, 24);
  toolbarView_->hide();

  tooltipView_ = new HXToolTipView(this);
  tooltipView_->resize(tooltipView_->width(), 22);
  tooltipView_->hide();
  alert_ = new LittleWindowAlert(this);
  alert_->setObjectName("HXMoreLittleMicAlert");
  applyLayout(halvex::little_window::LittleLayout{halvex::little_window::kFirstLoadHeight, {}});
}

HXClickableImageView* LittleWindowView::addTool(QWidget* parent, int x, int y, int size) {
  auto* tool = new HXClickableImageView(parent);
  tool->setGeometry(x, y, size, size);
  return tool;
}

void LittleWindowView::applyLayout(const halvex::little_window::LittleLayout& layout) {
  const int height = layout.windowHeight;
  for (std::size_t slot = 0; slot < tiles_.size(); ++slot) {
    const auto& place = layout.tiles[slot];
    tiles_[slot]->setGeometry(0, place.y, kWindowWidth, place.height > 0 ? place.height : 1);
    tiles_[slot]->setVisible(place.shown);
  }
  bottomView_->setGeometry(0, height - kBarHeight, kWindowWidth, kBarHeight);
  miniView_->setGeometry(0, height - kBarHeight, kWindowWidth, kBarHeight);
  // The on-hold texts go over the first tile's place, below the centred name it keeps showing
  // (its state text, at the same height, is hidden while on hold).
  const int tileTop = kBarHeight;
  nameLabelCenter_->setGeometry(0, tileTop + kOnHoldTitleTop, kWindowWidth, 22);
  // The second line wraps once rather than run past the window's sides.
  stateLabelCenter_->setGeometry(kOnHoldMargin, tileTop + kOnHoldTitleTop + 24,
                                 kWindowWidth - 2 * kOnHoldMargin, 34);
  resize(kWindowWidth, height);
  toolbarView_->raise();
  tooltipView_->raise();
  alert_->place();
  alert_->raise();
}

void LittleWindowView::enterEvent(QEnterEvent*) {
  if (onHover) onHover(true);
}

void LittleWindowView::leaveEvent(QEvent*) {
  if (onHover) onHover(false);
}

void LittleWindowView::resizeEvent(QResizeEvent*) {
  if (videoSurface_) {
    videoSurface_->setGeometry(rect());
    videoSurface_->lower();
  }
  // Rounded corners (radius 3) on every window, composited or not.
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), 3, 3);
  setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void LittleWindowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), HXColor::Color()(0x10101F, 1));
}
