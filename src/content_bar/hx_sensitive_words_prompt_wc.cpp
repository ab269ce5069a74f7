#include "content_bar/hx_sensitive_words_prompt_wc.h"

#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

#include "kit/buttons/hx_high_light_button.h"
#include "kit/categories/hx_color.h"
#include "platform/geometry/screens.h"
#include "platform/window/platform_window.h"
#include "shell/log/ui_log.h"

using halvex::platform::PlatformWindow;

namespace {

constexpr int kWidth = 420;
constexpr int kHeight = 196;
constexpr auto kTick = std::chrono::milliseconds(1000);

// The warning's white card, with a grey border so that it stands out over a white application
// also where no compositor draws window shadows.
class WarningCard : public QWidget {
 public:
  using QWidget::QWidget;
  static constexpr qreal kRadius = 6;
  static inline const QColor kBorder{0xB4, 0xBA, 0xC4};

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5,
                            kRadius - 0.5);
  }
};

QString colorCss(const QColor& c) {
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(c.alphaF());
}

}  // namespace

const QString& HXSensitiveWordsPromptWC::firstSentence() {
  static const QString text =
      QStringLiteral("Halvex提醒您，请不要在“共享屏幕”的情况下，进行涉及财务转账的操作。");
  return text;
}

const QString& HXSensitiveWordsPromptWC::secondSentence() {
  static const QString text =
      QStringLiteral("警惕不法分子仿冒公检法、校园借贷和客服等使用“共享屏幕”功能进行诈骗。");
  return text;
}

QString HXSensitiveWordsPromptWC::okTitle(int secondsLeft) {
  if (secondsLeft <= 0) return QStringLiteral("知道了");
  return QStringLiteral("知道了(%1s)").arg(secondsLeft);
}

std::unique_ptr<HXSensitiveWordsPromptWC> HXSensitiveWordsPromptWC::loadWindow() {
  return std::unique_ptr<HXSensitiveWordsPromptWC>(new HXSensitiveWordsPromptWC());
}

HXSensitiveWordsPromptWC::HXSensitiveWordsPromptWC()
    : timer_(halvex::platform::kDefaultMode | halvex::platform::kModalMode, kTick, true,
             [this] { _updateOkBtn(); }) {
  windowDidLoad();
}

HXSensitiveWordsPromptWC::~HXSensitiveWordsPromptWC() {
  if (modal_) modal_->stop();
}

void HXSensitiveWordsPromptWC::windowDidLoad() {
  window_ = std::make_unique<QWidget>();
  window_->setObjectName(QStringLiteral("HXSensitiveWordsPromptWindow"));
  halvex::platform::WindowOptions options;
  options.kind = halvex::platform::WindowKind::SharingWarning;
  options.level = halvex::platform::levelValue(halvex::platform::WindowLevel::Warning);
  options.spaces = halvex::platform::Spaces::AllSpaces;
  options.transparent = true;
  // The shared application keeps the keyboard: the warning is answered with the pointer.
  options.takesFocus = false;
  // Unmanaged, so that no window manager keeps a focused full-screen window above it.
  options.overrideRedirect = true;
  PlatformWindow* platform = PlatformWindow::attach(window_.get(), options);
  window_->resize(kWidth, kHeight);
  // While it runs, our other windows take no input (their timers and deferred clicks are held by
  // the modal mode; this holds the pointer's direct actions too).
  window_->setWindowModality(Qt::ApplicationModal);

  auto* content = new WarningCard(window_.get());
  content->setGeometry(0, 0, kWidth, kHeight);
  if (platform) {
    QPainterPath path;
    path.addRoundedRect(QRectF(0, 0, kWidth, kHeight), WarningCard::kRadius, WarningCard::kRadius);
    platform->setVisibleShape(QRegion(path.toFillPolygon().toPolygon()));
  }

  messageLabel_ = new QLabel(content);
  messageLabel_->setWordWrap(true);
  messageLabel_->setTextFormat(Qt::RichText);
  // Our own fixed texts, escaped all the same. The second sentence carries only its colour, so it
  // is drawn in the default text size, as the warning was designed.
  const QColor title = HXColor::titleColor()(0.8f);
  messageLabel_->setText(
      QStringLiteral("<span style=\"font-size:14px; color:%1\">%2</span>"
                     "<span style=\"color:#FF6666\">%3</span>")
          .arg(colorCss(title), firstSentence().toHtmlEscaped(), secondSentence().toHtmlEscaped()));
  messageLabel_->setGeometry(30, 30, kWidth - 60, 90);

  okBtn_ = new HXHighLightButton(content);
  okBtn_->applyStyle(HXHighLightButtonStyleBlueGradient);
  okBtn_->setGeometry((kWidth - 120) / 2, kHeight - 30 - 32, 120, 32);
  okBtn_->setText(okTitle(kCountdownSeconds));
  QObject::connect(okBtn_, &QAbstractButton::clicked, content, [this] { okAction(); });
}

void HXSensitiveWordsPromptWC::promptFrom(QWidget* parent) {
  // A repeated request while the warning is up: answered at once, the running one left alone.
  if (prompt_ || modal_) return;
  PlatformWindow* platform = window_ ? PlatformWindow::of(window_.get()) : nullptr;
  if (!platform) {
    UILogImpl("UI", UILogLevelError, "sharing warning: the window cannot be shown");
    return;
  }
  prompt_ = true;
  timer_.cancel();
  okBtn_->setText(okTitle(kCountdownSeconds));
  okBtn_->setMyEnable(false);
  count_ = kCountdownSeconds;
  timer_.start();

  // Centred on the screen of the window it is prompted from, else the primary display.
  QRect screen = halvex::platform::ScreenList::instance().primary().qtGeometry.toRect();
  if (parent && parent->screen()) screen = parent->screen()->geometry();
  window_->move(screen.center() - QPoint(kWidth / 2, kHeight / 2));
  platform->orderFront();

  halvex::platform::ModalRun run;
  modal_ = &run;
  // The close may have come before the loop starts (a hide routed inside orderFront).
  if (prompt_) run.exec();
  modal_ = nullptr;
}

void HXSensitiveWordsPromptWC::closePrompt() {
  if (prompt_) okAction();
}

void HXSensitiveWordsPromptWC::okAction() {
  prompt_ = false;
  if (PlatformWindow* platform = PlatformWindow::of(window_.get())) platform->orderOut();
  windowWillClose();
}

void HXSensitiveWordsPromptWC::windowWillClose() {
  if (modal_) modal_->stop();
}

void HXSensitiveWordsPromptWC::_updateOkBtn() {
  --count_;
  if (count_ > 0) {
    okBtn_->setText(okTitle(count_));
    return;
  }
  count_ = 0;
  okBtn_->setText(okTitle(0));
  okBtn_->setMyEnable(true);
  timer_.cancel();
}
