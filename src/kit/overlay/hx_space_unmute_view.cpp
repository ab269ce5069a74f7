#include "kit/overlay/hx_space_unmute_view.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <cmath>

#include "kit/categories/hx_color.h"
#include "kit/labels/label_geometry.h"
#include "kit/mute/mic_level.h"
#include "kit/support/kit_texts.h"
#include "platform/geometry/screens.h"
#include "platform/log/system_log.h"
#include "platform/view/system_font.h"
#include "platform/window/platform_window.h"
#include "shell/bundle/bundle.h"

using halvex::kit::fromBottomUp;
using halvex::platform::PlatformWindow;

namespace {

constexpr qreal kIconBottom = 36.0;          // the icon's bottom edge above the view's
constexpr qreal kCapsuleAboveCentre = 16.5;  // the capsule's centre above the view's
constexpr qreal kTextLayerHeight = 20.0;
// The text keeps this much of the square free at each side, and is drawn smaller, down to the
// smallest size, when the desktop's bold font runs wider than the designed one: a text cut at the
// square's edges would read as another word.
constexpr qreal kTextSideInset = 4.0;
constexpr int kSmallestTextPixelSize = 8;
const char* const kMicVoluelayerBgColor = "0x3876ff";
const char* const kTextColor = "0xffffff";

QPainterPath roundedSquare(qreal side, qreal radius) {
  QPainterPath path;
  path.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
  return path;
}

// The capsule in the view, top-left coordinates: 20 x 35 above the centre, raised 16.5.
QRectF capsuleRect() {
  const qreal mid = HXSpaceUnmuteView::kSizeHeight / 2;
  const QRectF bottomUp(mid - HXSpaceUnmuteView::kMicViewWidth / 2,
                        mid - HXSpaceUnmuteView::kMicViewHeight / 2 + kCapsuleAboveCentre,
                        HXSpaceUnmuteView::kMicViewWidth, HXSpaceUnmuteView::kMicViewHeight);
  return fromBottomUp(bottomUp, HXSpaceUnmuteView::kSizeHeight);
}

// The overlay's window. The view owns its window, not the other way round: a window that goes
// first hands its content view back instead of taking it along.
class OverlayWindow : public QWidget {
 public:
  OverlayWindow() : QWidget(nullptr) {}
  ~OverlayWindow() override {
    for (auto* view : findChildren<HXSpaceUnmuteView*>(Qt::FindDirectChildrenOnly))
      view->setParent(nullptr);
  }
};

}  // namespace

HXSpaceUnmuteView::HXSpaceUnmuteView() : QWidget(nullptr) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(int(kSizeHeight), int(kSizeHeight));
  text_ = halvex::kit::kitLocalizedString("STR_TEMPORARILY_UNMUTED");
  win();  // the window exists from the start, hidden
}

HXSpaceUnmuteView::~HXSpaceUnmuteView() {
  halvex::platform::systemLog("HXSpaceUnmuteView::~HXSpaceUnmuteView");
  if (window_) {
    // The window holds this view as its content: take it out before the window goes.
    QWidget* window = window_.data();
    window_.clear();
    if (parentWidget() == window) setParent(nullptr);
    delete window;
  }
}

QWidget* HXSpaceUnmuteView::win() {
  if (!window_) window_ = buildWindow();
  return window_.data();
}

QWidget* HXSpaceUnmuteView::buildWindow() {
  auto* window = new OverlayWindow();
  window->setObjectName(QStringLiteral("HXSpaceUnmuteWindow"));
  halvex::platform::WindowOptions options;
  options.kind = halvex::platform::WindowKind::SpaceUnmute;
  options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::HoldSpaceOverlay);
  // Unmanaged: a window manager would keep its focused full-screen window above any managed
  // window, and this must stay visible above what the user shares, whatever has the focus.
  options.overrideRedirect = true;
  options.spaces = halvex::platform::Spaces::ActiveSpace;
  options.transparent = true;
  options.takesFocus = false;
  PlatformWindow* platform = PlatformWindow::attach(window, options);
  window->setFixedSize(int(kSizeHeight), int(kSizeHeight));
  setParent(window);
  move(0, 0);
  QWidget::setVisible(true);
  // Without a compositor the rounded corners come from the window's shape.
  platform->setVisibleShape(
      QRegion(roundedSquare(kSizeHeight, kBorderRedius).toFillPolygon().toPolygon()));

  // The scale of the window's screen, else the primary display's.
  QScreen* screen = window->screen();
  if (!screen) {
    const auto primary = halvex::platform::ScreenList::instance().primary();
    scale_ = primary.devicePixelRatio > 0 ? primary.devicePixelRatio : 1.0;
  } else {
    scale_ = screen->devicePixelRatio();
  }
  icon_ = halvex::bundle::imageNamed(QStringLiteral("space_unmute_mic_icon"), scale_);
  return window;
}

QPointF HXSpaceUnmuteView::originOnScreen(const halvex::platform::Screen& screen) {
  // y-up rects keep their bottom edge in y().
  return QPointF(screen.visibleFrame.center().x() - kSizeHeight / 2,
                 screen.frame.y() + kHUDViewInitLocationY);
}

void HXSpaceUnmuteView::show() {
  isShowing_ = true;
  PlatformWindow* platform = PlatformWindow::of(win());
  platform->setFrameOrigin(originOnScreen(halvex::platform::ScreenList::instance().mainScreen()));
  platform->orderFront();
}

void HXSpaceUnmuteView::dismiss() {
  isShowing_ = false;
  PlatformWindow::of(win())->orderOut();
}

void HXSpaceUnmuteView::dismissall() {
  isShowing_ = false;
  if (!window_) return;
  QWidget* window = window_.data();
  window_.clear();
  window->hide();
  if (parentWidget() == window) setParent(nullptr);
  window->deleteLater();
}

void HXSpaceUnmuteView::updateVolumeViewValue(std::int64_t value, std::int64_t max) {
  if (value == volume_) return;
  volume_ = value;
  fillHeight_ = halvex::kit::overlayFillHeight(value, max, kMicViewHeight);
  update();
}

qreal HXSpaceUnmuteView::textPixelSize() const {
  return halvex::kit::kitIsBaseOfCurrentLanguage() ? kEnglishTextFontSize : kTextFontSize;
}

QFont HXSpaceUnmuteView::textFont() const {
  QFont font = halvex::platform::boldSystemFont(textPixelSize());
  while (QFontMetricsF(font).horizontalAdvance(text_) > textWidthLimit() &&
         font.pixelSize() > kSmallestTextPixelSize)
    font = halvex::platform::boldSystemFont(font.pixelSize() - 1);
  return font;
}

qreal HXSpaceUnmuteView::textWidthLimit() { return kSizeHeight - 2 * kTextSideInset; }

void HXSpaceUnmuteView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A dark, slightly translucent square (the platform's dark heads-up look).
  painter.fillPath(roundedSquare(kSizeHeight, kBorderRedius), QColor(30, 30, 32, 217));

  if (!icon_.isNull()) {
    const QSizeF icon = icon_.deviceIndependentSize();
    const QRectF bottomUp(QPointF(kSizeHeight / 2 - icon.width() / 2, kIconBottom), icon);
    painter.drawPixmap(fromBottomUp(bottomUp, kSizeHeight), icon_, QRectF(icon_.rect()));
  }

  if (fillHeight_ > 0) {
    const QRectF capsule = capsuleRect();
    QPainterPath mask;
    mask.addRoundedRect(capsule, kMicViewWidth / 2, kMicViewWidth / 2);
    painter.save();
    painter.setClipPath(mask);
    painter.fillRect(
        QRectF(capsule.left(), capsule.bottom() - fillHeight_, kMicViewWidth, fillHeight_),
        HXColor::HexStrToColor()(QString::fromLatin1(kMicVoluelayerBgColor), 1.0f));
    painter.restore();
  }

  const QRectF textRect =
      fromBottomUp(QRectF(0, kTextLayerY, kSizeHeight, kTextLayerHeight), kSizeHeight);
  const QFont font = textFont();
  painter.setFont(font);
  painter.setPen(HXColor::HexStrToColor()(QString::fromLatin1(kTextColor), 1.0f));
  // Still too wide at the smallest size: its end gives way to an ellipsis, not its edges.
  const QString shown = QFontMetricsF(font).elidedText(text_, Qt::ElideRight, textWidthLimit());
  painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, shown);
}
