// Shots of the drawn, icon, hover, tab, image and gradient buttons and the slider, each state.
#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

#include "control_backdrop.h"
#include "gallery_registry.h"
#include "kit/buttons/hx_br_button.h"
#include "kit/buttons/hx_clickable_image_view.h"
#include "kit/buttons/hx_content_button.h"
#include "kit/buttons/hx_high_light_button.h"
#include "kit/buttons/hx_hover_button.h"
#include "kit/buttons/hx_toolbar_button.h"
#include "kit/buttons/tc_tab_button.h"
#include "kit/categories/halvex_image.h"
#include "kit/categories/hx_color.h"
#include "kit/slider/hx_slider_cell.h"
#include "platform/view/view_layer.h"

namespace {

using halvex::gallery::backdrop;
using halvex::gallery::GalleryRegistrar;
using halvex::gallery::kBarBackdrop;
using halvex::gallery::kLightBackdrop;
using halvex::gallery::placed;
using halvex::gallery::ShotList;

enum class State { Normal, Hover, Pressed, Disabled, Selected, NoTitle };

const char* stateName(State s) {
  switch (s) {
    case State::Normal:
      return "normal";
    case State::Hover:
      return "hover";
    case State::Pressed:
      return "pressed";
    case State::Disabled:
      return "disabled";
    case State::Selected:
      return "selected";
    case State::NoTitle:
      return "notitle";
  }
  return "";
}

void hover(QWidget* control) {
  const QPointF at(control->width() / 2.0, control->height() / 2.0);
  QEnterEvent enter(at, at, control->mapToGlobal(at));
  QApplication::sendEvent(control, &enter);
}

void press(QWidget* control) {
  const QPointF at(control->width() / 2.0, control->height() / 2.0);
  QMouseEvent down(QEvent::MouseButtonPress, at, control->mapToGlobal(at), Qt::LeftButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(control, &down);
}

// The pointer as `state` has it: over the control, or over it and pressed.
void pointerAs(State state, QWidget* control) {
  if (state == State::Hover || state == State::Pressed) hover(control);
  if (state == State::Pressed) press(control);
}

void add(ShotList& shots, const std::string& cls, State state,
         std::function<std::unique_ptr<QWidget>(State)> build) {
  shots.push_back({cls + "-" + stateName(state), [build, state] { return build(state); }});
}

template <typename Build>
void addStates(ShotList& shots, const std::string& cls, std::initializer_list<State> states,
               Build build) {
  for (State s : states) add(shots, cls, s, build);
}

std::unique_ptr<QWidget> brButton(State state) {
  const QSize size(160, 36);
  auto host = backdrop(kLightBackdrop, size);
  auto* row = placed<HXBRButton>(host.get(), size);
  row->setBackgroundColor(Qt::white);
  row->setTextColor(HXColor::titleColor()(1));
  row->setTextFontSize(13);
  row->setIsRoundedCornerTop(true);
  row->setIsRoundedCornerBottom(true);
  row->setTextString(state == State::NoTitle ? QString() : QStringLiteral("Copy invite link"));
  if (state == State::Disabled) row->setDisabled(true);
  pointerAs(state, row);
  return host;
}

std::unique_ptr<QWidget> contentButton(State state) {
  const QSize size(120, 32);
  auto host = backdrop(kBarBackdrop, size);
  auto* stop = placed<HXContentButton>(host.get(), size);
  stop->setBackgroundColor(HXColor::buttonRedColor()(1));
  stop->setIsRoundedCornerLeftBottom(true);
  stop->setIsRoundedCornerLeftTop(true);
  stop->setTextString(state == State::NoTitle ? QString() : QStringLiteral("Stop Share"));
  stop->setSignImg(Halvex::imageNamed(QStringLiteral("sign_stop")));
  pointerAs(state, stop);
  // What is on screen, not the fade towards it.
  halvex::platform::setViewAlpha(stop, state == State::Normal || state == State::NoTitle
                                           ? HXContentButton::kRestingAlpha
                                           : 1.0);
  return host;
}

std::unique_ptr<QWidget> toolbarButton(State state, bool muted) {
  const QSize size(64, 52);
  auto host = backdrop(kBarBackdrop, size);
  auto* button = placed<HXToolbarButton>(host.get(), size);
  if (state != State::NoTitle)
    button->setText(muted ? QStringLiteral("Camera") : QStringLiteral("Share"));
  const QString icon = muted ? QStringLiteral("toolbar_camera") : QStringLiteral("toolbar_share");
  button->setNormalImage(Halvex::imageNamed(icon));
  button->setHoverImage(Halvex::imageNamed(icon + "_hover"));
  button->setDisableImage(Halvex::imageNamed(icon + "_disable"));
  button->setHasMuteState(muted);
  button->setIsMuted(muted);
  if (state == State::Disabled) button->setMyEnabled(false);
  pointerAs(state, button);
  button->updateButtonProerties();
  return host;
}

std::unique_ptr<QWidget> hoverButton(State state) {
  const QSize size(96, 32);
  auto host = backdrop(kLightBackdrop, size);
  auto* share = placed<HXHoverButton>(host.get(), size);
  halvex::platform::setViewCornerRadius(share, 4);
  if (state != State::NoTitle) share->setText(QStringLiteral("Share"));
  share->setNormalImage(Halvex::imageNamed(QStringLiteral("hover_share")));
  share->setDisableImage(Halvex::imageNamed(QStringLiteral("hover_share_disable")));
  share->setDisableColor(HXColor::borderLightGrayColor()(1));
  share->setHoverColor(HXColor::buttonHoverBlueColor()(1));
  share->setClickColor(HXColor::Color()(0x2D62D6, 1.0f));
  share->setNormalColor(HXColor::mainBlueColor()(1));
  share->setTitleDisableColor(HXColor::Color()(0x9AA3B5, 1.0f));
  share->setTitleNormalColor(Qt::white);
  share->setTitleHoverColor(Qt::white);
  share->setTitleClickColor(HXColor::white()(0.8));
  share->updateButtonProerties();
  if (state == State::Disabled) share->setMyEnabled(false);
  pointerAs(state, share);
  return host;
}

std::unique_ptr<QWidget> tabButton(State state) {
  const QSize size(48, 48);
  auto host = backdrop(kLightBackdrop, size);
  auto* chip = placed<TCTabButton>(host.get(), size);
  if (state != State::NoTitle) chip->setText(QStringLiteral("Red"));
  chip->setNormalImage(Halvex::imageNamed(QStringLiteral("chip_red")));
  chip->setHoverImage(Halvex::imageNamed(QStringLiteral("chip_red_hover")));
  chip->setClickImage(Halvex::imageNamed(QStringLiteral("chip_red_selected")));
  chip->setDisableImage(Halvex::imageNamed(QStringLiteral("chip_red_disable")));
  if (state == State::Disabled) chip->setEnabled(false);
  if (state == State::Selected) chip->setSelected(true);
  pointerAs(state, chip);
  return host;
}

std::unique_ptr<QWidget> imageView(State state) {
  const QSize size(24, 24);
  auto host = backdrop(kBarBackdrop, size);
  auto* view = placed<HXClickableImageView>(host.get(), size);
  view->setNormalImage(Halvex::imageNamed(QStringLiteral("close_normal")));
  view->setHoverImage(Halvex::imageNamed(QStringLiteral("close_hover")));
  view->updateImage();
  if (state == State::Disabled) view->setEnabled(false);
  if (state == State::Selected) view->setSelected(true);
  // Disabled, it is pictured with the pointer over it: it must not light up.
  pointerAs(state == State::Disabled ? State::Hover : state, view);
  return host;
}

std::unique_ptr<QWidget> highLightButton(State state, bool blue) {
  const QSize size(88, 32);
  auto host = backdrop(kLightBackdrop, size);
  auto* ok = placed<HXHighLightButton>(host.get(), size);
  if (state != State::NoTitle) ok->setText(QStringLiteral("OK"));
  if (blue) ok->applyStyle(HXHighLightButtonStyleBlueGradient);
  if (state == State::Disabled) ok->setMyEnable(false);
  pointerAs(state, ok);
  return host;
}

std::unique_ptr<QWidget> slider(State state, int value) {
  const QSize size(160, 20);
  auto host = backdrop(kBarBackdrop, size);
  auto* s = placed<HXSliderCell>(host.get(), size);
  s->setRange(0, 100);
  s->setValue(value);
  if (state == State::Disabled) s->setEnabled(false);
  return host;
}

const GalleryRegistrar registrar([](ShotList& shots) {
  using S = State;
  addStates(shots, "HXBRButton", {S::Normal, S::Hover, S::Pressed, S::Disabled, S::NoTitle},
            brButton);
  addStates(shots, "HXContentButton", {S::Normal, S::Hover, S::Pressed, S::NoTitle}, contentButton);
  addStates(shots, "HXToolbarButton", {S::Normal, S::Hover, S::Pressed, S::Disabled, S::NoTitle},
            [](S s) { return toolbarButton(s, false); });
  addStates(shots, "HXToolbarButton-muted", {S::Normal, S::Hover},
            [](S s) { return toolbarButton(s, true); });
  addStates(shots, "HXHoverButton", {S::Normal, S::Hover, S::Pressed, S::Disabled, S::NoTitle},
            hoverButton);
  addStates(shots, "TCTabButton",
            {S::Normal, S::Hover, S::Pressed, S::Disabled, S::Selected, S::NoTitle}, tabButton);
  addStates(shots, "HXClickableImageView",
            {S::Normal, S::Hover, S::Pressed, S::Disabled, S::Selected}, imageView);
  addStates(shots, "HXHighLightButton", {S::Normal, S::Hover, S::Pressed, S::Disabled, S::NoTitle},
            [](S s) { return highLightButton(s, false); });
  addStates(shots, "HXHighLightButton-blue",
            {S::Normal, S::Hover, S::Pressed, S::Disabled, S::NoTitle},
            [](S s) { return highLightButton(s, true); });
  add(shots, "HXSliderCell", S::Normal, [](S s) { return slider(s, 40); });
  add(shots, "HXSliderCell", S::Disabled, [](S s) { return slider(s, 40); });
  shots.push_back({"HXSliderCell-minimum", [] { return slider(S::Normal, 0); }});
  shots.push_back({"HXSliderCell-maximum", [] { return slider(S::Normal, 100); }});
});

}  // namespace
