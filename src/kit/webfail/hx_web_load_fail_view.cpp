#include "kit/webfail/hx_web_load_fail_view.h"

#include <QEvent>
#include <QLabel>
#include <algorithm>

#include "kit/buttons/hx_high_light_button.h"
#include "kit/categories/hx_color.h"
#include "kit/labels/label_text.h"
#include "kit/spinner/hx_activity_indicator.h"
#include "kit/support/kit_texts.h"
#include "kit/support/main_thread.h"
#include "platform/view/system_font.h"
#include "platform/view/view_layer.h"
#include "shell/bundle/bundle.h"

using halvex::kit::runOnMainThread;

namespace {

constexpr int kIconSide = 72;
constexpr int kIconToMain = 20;
constexpr int kMainHeight = 20;
constexpr int kMainToDetail = 4;
constexpr int kDetailHeight = 17;
constexpr int kDetailToButton = 20;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 32;

QLabel* makeLabel(QWidget* parent, const QFont& font, const QColor& colour, Qt::Alignment align,
                  const char* key) {
  auto* label = new QLabel(parent);
  label->setFont(font);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(align | Qt::AlignVCenter);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->setText(halvex::kit::kitLocalizedString(key));
  return label;
}

}  // namespace

HXWebLoadFailView::HXWebLoadFailView(QWidget* parent) : QWidget(parent) {
  halvex::platform::setViewBackgroundColor(this, Qt::white);

  indicator_ = new HXActivityIndicator(this);
  indicator_->setImage(
      halvex::bundle::imageNamed(QStringLiteral("loading_white"), devicePixelRatioF()));
  indicator_->hide();

  centerView_ = new QWidget(this);
  centerView_->hide();

  mainLabel_ = makeLabel(centerView_, halvex::platform::systemFontOfWeight(14, QFont::Medium),
                         HXColor::titleColor()(1.0), Qt::AlignHCenter, "STR_WEB_LOAD_FAIL_MAIN");
  detailLabel_ = makeLabel(centerView_, halvex::platform::systemFont(12),
                           HXColor::titleColor()(0.8), Qt::AlignLeft, "STR_WEB_LOAD_FAIL_DETAIL");

  iconImageView_ = new QLabel(centerView_);
  iconImageView_->setScaledContents(true);
  iconImageView_->setPixmap(
      halvex::bundle::imageNamed(QStringLiteral("web_error"), devicePixelRatioF()));

  refreshBtn_ = new HXHighLightButton(centerView_);
  refreshBtn_->setText(halvex::kit::kitLocalizedString("STR_CODE_LOGIN_REFRESH"));
  refreshBtn_->applyStyle(HXHighLightButtonStyleBlueGradient);
  QObject::connect(refreshBtn_, &QAbstractButton::clicked, this, [this] { _refreshAction(); });

  states_ =
      std::make_unique<halvex::kit::WebLoadStateMachine>(halvex::kit::WebLoadStateMachine::Hooks{
          [this](bool shown) { setVisible(shown); },
          [this](bool shown) { centerView_->setVisible(shown); },
          [this] { indicator_->startAnimating(); },
          [this] { indicator_->stopAnimating(); },
      });
  layoutParts();
}

HXWebLoadFailView::~HXWebLoadFailView() = default;

HXWebLoadFailView* HXWebLoadFailView::loadView() { return new HXWebLoadFailView(); }

HXWebLoadFailView* HXWebLoadFailView::loadViewIn(QWidget* superview) {
  auto* view = new HXWebLoadFailView();
  view->addTo(superview);
  return view;
}

void HXWebLoadFailView::addTo(QWidget* superview) {
  if (!superview) return;
  if (parentWidget()) parentWidget()->removeEventFilter(this);
  const bool hidden = isHidden() && testAttribute(Qt::WA_WState_ExplicitShowHide);
  setParent(superview);
  superview->installEventFilter(this);
  setGeometry(superview->rect());
  setVisible(!hidden);
}

bool HXWebLoadFailView::eventFilter(QObject* watched, QEvent* event) {
  // Pinned to the superview's four edges.
  if (watched == parentWidget() && event->type() == QEvent::Resize)
    setGeometry(parentWidget()->rect());
  return QWidget::eventFilter(watched, event);
}

void HXWebLoadFailView::startLoading() {
  runOnMainThread(this, [](HXWebLoadFailView* view) { view->states_->startLoading(); });
}

void HXWebLoadFailView::stopLoading(bool failed) {
  runOnMainThread(this, [failed](HXWebLoadFailView* view) { view->states_->stopLoading(failed); });
}

void HXWebLoadFailView::hideView() {
  runOnMainThread(this, [](HXWebLoadFailView* view) { view->states_->hideView(); });
}

void HXWebLoadFailView::showView() {
  runOnMainThread(this, [](HXWebLoadFailView* view) { view->states_->showView(); });
}

void HXWebLoadFailView::updateAnimation() {
  runOnMainThread(this, [](HXWebLoadFailView* view) { view->states_->updateAnimation(); });
}

void HXWebLoadFailView::_refreshAction() {
  if (callback_) callback_(stringURL_, extra_);
  if (autoLoading_) startLoading();
}

void HXWebLoadFailView::resizeEvent(QResizeEvent*) { layoutParts(); }

void HXWebLoadFailView::layoutParts() {
  // The column is as wide as its widest text (the button and icon never narrower).
  const int mainWidth = mainLabel_->sizeHint().width();
  const int detailWidth = detailLabel_->sizeHint().width();
  const int columnWidth = std::max({mainWidth, detailWidth, kButtonWidth, kIconSide});
  centerView_->setGeometry((width() - columnWidth) / 2, (height() - kColumnHeight) / 2, columnWidth,
                           kColumnHeight);
  int y = 0;
  iconImageView_->setGeometry((columnWidth - kIconSide) / 2, y, kIconSide, kIconSide);
  y += kIconSide + kIconToMain;
  mainLabel_->setGeometry(0, y, columnWidth, kMainHeight);
  y += kMainHeight + kMainToDetail;
  detailLabel_->setGeometry(0, y, columnWidth, kDetailHeight);
  y += kDetailHeight + kDetailToButton;
  refreshBtn_->setGeometry((columnWidth - kButtonWidth) / 2, y, kButtonWidth, kButtonHeight);

  const QSize spinner = indicator_->sizeHint();
  indicator_->setGeometry((width() - spinner.width()) / 2, (height() - spinner.height()) / 2,
                          spinner.width(), spinner.height());
}
