// Shots of the microphone button, the labels, badge and tooltip, the hold-space overlay, the
// recording menu, the network bubble, the spinner and the load-failure view, each state.
#include <QCoreApplication>
#include <QEnterEvent>
#include <QImage>
#include <QLabel>
#include <chrono>
#include <functional>

#include "control_backdrop.h"
#include "gallery_registry.h"
#include "kit/categories/hx_color.h"
#include "kit/labels/hx_badge_view.h"
#include "kit/labels/hx_corner_view.h"
#include "kit/labels/hx_flipped_view.h"
#include "kit/labels/hx_round_corner_view.h"
#include "kit/labels/hx_rounded_view.h"
#include "kit/labels/hx_text_view.h"
#include "kit/labels/hx_tool_tip_view.h"
#include "kit/labels/label_text.h"
#include "kit/menus/hx_network_tips_view.h"
#include "kit/menus/hx_recording_selection_view.h"
#include "kit/mute/hx_custom_mute_btn.h"
#include "kit/overlay/hx_space_unmute_view.h"
#include "kit/spinner/hx_activity_indicator.h"
#include "kit/webfail/hx_web_load_fail_view.h"
#include "platform/runloop/run_loop.h"
#include "platform/view/view_layer.h"
#include "shell/bundle/bundle.h"

namespace {

using halvex::gallery::backdrop;
using halvex::gallery::GalleryRegistrar;
using halvex::gallery::kBarBackdrop;
using halvex::gallery::kLightBackdrop;
using halvex::gallery::placed;
using halvex::gallery::ShotList;
using halvex::platform::RunLoop;
using halvex::platform::VirtualClock;

const QColor kVideoBackdrop(0x44, 0x4A, 0x58);

// Lets the control's short animations (the level bar) reach their end before the picture.
void settleAnimations() {
  VirtualClock clock;
  RunLoop::main().setClock(&clock);
  clock.advance(std::chrono::seconds(1));
  RunLoop::main().setClock(nullptr);
}

QImage imageNamed(const char* name) {
  return halvex::bundle::imageNamed(QString::fromLatin1(name), 2.0).toImage();
}

QImage dot(const QColor& color, int side) {
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// --- Microphone button ---

struct MuteState {
  const char* name;
  std::function<void(HXCustomMuteBtn&)> apply;
};

void addMuteShots(ShotList& shots) {
  const MuteState states[] = {
      {"normal", [](HXCustomMuteBtn&) {}},
      {"hover", [](HXCustomMuteBtn& b) { b.muteMouseEntered(); }},
      {"hover-muted",
       [](HXCustomMuteBtn& b) {
         b.setHasMuteState(true);
         b.setIsMuted(true);
         b.muteMouseEntered();
       }},
      {"disabled", [](HXCustomMuteBtn& b) { b.setMyEnabled(false); }},
      {"level-45",
       [](HXCustomMuteBtn& b) {
         b.setNeedVoiceBgView(true);
         b.updateButtonProerties();
         b.updateVolumeViewValue(45);
       }},
      {"level-full",
       [](HXCustomMuteBtn& b) {
         b.setNeedVoiceBgView(true);
         b.updateButtonProerties();
         b.updateVolumeViewValue(90);
       }},
  };
  for (const MuteState& state : states) {
    shots.push_back({std::string("HXCustomMuteBtn-") + state.name, [state] {
                       auto host = backdrop(kBarBackdrop, QSize(56, 52));
                       auto* button = placed<HXCustomMuteBtn>(host.get(), QSize(56, 52));
                       button->awakeFromNib();
                       const QPixmap mic = halvex::bundle::imageNamed(QStringLiteral("MuteMic"), 2);
                       button->setNormalImage(mic);
                       button->setDisableImage(mic);
                       button->setHoverImage(
                           halvex::bundle::imageNamed(QStringLiteral("MuteMic_hover"), 2));
                       button->updateTextString(QStringLiteral("Mute"));
                       button->updateButtonProerties();
                       state.apply(*button);
                       settleAnimations();
                       return host;
                     }});
  }
}

// --- Labels, badge, tooltip ---

void addLabelShots(ShotList& shots) {
  for (const auto& [name, text] :
       {std::pair{"short", "Mute"}, std::pair{"chinese", "切换到演讲者视图"}}) {
    shots.push_back({std::string("HXToolTipView-") + name, [text = text] {
                       auto host = backdrop(kVideoBackdrop, QSize(200, 24));
                       auto* tip = placed<HXToolTipView>(host.get(), QSize(40, 24));
                       tip->setMToopTip(QString::fromUtf8(text));
                       return host;
                     }});
  }

  shots.push_back({"HXTextView-name", [] {
                     auto host = backdrop(kVideoBackdrop, QSize(120, 22));
                     auto* label = placed<HXTextView>(host.get(), QSize(120, 22));
                     label->setTextColor(HXColor::titleColor()(1.0));
                     label->setFontSize(12);
                     label->setMargin(6);
                     label->setTextString(QStringLiteral("Alice Zhang (Host)"));
                     return host;
                   }});
  shots.push_back({"HXTextView-truncated", [] {
                     auto host = backdrop(kVideoBackdrop, QSize(90, 22));
                     auto* label = placed<HXTextView>(host.get(), QSize(90, 22));
                     label->setFontSize(12);
                     label->setMargin(6);
                     label->setTextString(QStringLiteral("张三的很长很长的名字 Zhang San"));
                     return host;
                   }});

  struct CornerShot {
    const char* name;
    bool first, second;
  };
  for (const CornerShot shot :
       {CornerShot{"audio-tag", true, false}, CornerShot{"both-images", true, true},
        CornerShot{"second-image", false, true}, CornerShot{"text-only", false, false}}) {
    shots.push_back({std::string("HXCornerView-") + shot.name, [shot] {
                       auto host = backdrop(kVideoBackdrop, QSize(160, 20));
                       auto* tag = placed<HXCornerView>(host.get(), QSize(20, 20));
                       tag->setBackgroundColor(HXColor::black()(0.6));
                       tag->setIsRoundedCornerRightTop(true);
                       tag->setContentLeftRightInset(4);
                       tag->setTapOfImageBetweenText(2.0);
                       tag->setTapOfBottomBetweenText(0.0);
                       tag->setCornerRadius(2.0);
                       tag->setTextColor(HXColor::white()(1.0));
                       if (shot.first) tag->setSignImg(imageNamed("MuteMic").scaledToHeight(28));
                       tag->setIsImgHidden(!shot.first);
                       if (shot.second) tag->setSignImg2(dot(QColor(0x3B, 0xD1, 0x6F), 10));
                       tag->setIsImg2Hidden(!shot.second);
                       tag->setTextString(QStringLiteral("Alice 张"));
                       tag->resize(int(std::ceil(tag->getCornerViewWidth())), 20);
                       return host;
                     }});
  }
  shots.push_back({"HXCornerView-save-tip", [] {
                     auto host = backdrop(kLightBackdrop, QSize(220, 32));
                     auto* tip = placed<HXCornerView>(host.get(), QSize(200, 32));
                     tip->setBackgroundColor(HXColor::Color()(0x393946, 1.0f));
                     tip->setIsRoundedCornerLeftTop(true);
                     tip->setIsRoundedCornerLeftBottom(true);
                     tip->setIsRoundedCornerRightTop(true);
                     tip->setIsRoundedCornerRightBottom(true);
                     tip->setCornerRadius(4);
                     tip->setContentLeftRightInset(10);
                     tip->setTextString(QStringLiteral("Saved to Downloads"));
                     tip->resize(int(std::ceil(tip->getCornerViewWidth())), 32);
                     return host;
                   }});

  shots.push_back({"HXRoundedView-meeting-number", [] {
                     auto host = backdrop(kBarBackdrop, QSize(150, 24));
                     auto* view = placed<HXRoundedView>(host.get(), QSize(150, 24));
                     view->setBackgroundColor(QColor(44, 149, 217));
                     view->setIsRoundedCornerLeftTop(true);
                     view->setIsRoundedCornerLeftBottom(true);
                     view->setCornerRadius(4);
                     view->setTextString(QStringLiteral("123 456 789"));
                     return host;
                   }});
  shots.push_back({"HXRoundedView-paused", [] {
                     auto host = backdrop(kBarBackdrop, QSize(150, 24));
                     auto* view = placed<HXRoundedView>(host.get(), QSize(150, 24));
                     view->setBackgroundColor(QColor(234, 162, 62));
                     view->setIsRoundedCornerRightTop(true);
                     view->setIsRoundedCornerRightBottom(true);
                     view->setTextStringLeftMargin(8);
                     view->setTextString(QStringLiteral("共享已暂停"));
                     return host;
                   }});
  shots.push_back({"HXRoundCornerView", [] {
                     auto host = backdrop(kLightBackdrop, QSize(120, 28));
                     auto* view = placed<HXRoundCornerView>(host.get(), QSize(120, 28));
                     view->setBackgroundColor(HXColor::mainBlueColor()(1.0));
                     view->setCornerRadius(14);
                     view->setTextString(QStringLiteral("Round label"));
                     return host;
                   }});

  struct BadgeShot {
    const char* name;
    const char* text;
    int width;
  };
  for (const BadgeShot shot : {BadgeShot{"one-digit", "9", 16}, BadgeShot{"two-digits", "99", 26},
                               BadgeShot{"many", "···", 26}}) {
    shots.push_back({std::string("HXBadgeView-") + shot.name, [shot] {
                       auto host = backdrop(kBarBackdrop, QSize(shot.width, 16));
                       auto* badge = placed<HXBadgeView>(host.get(), QSize(shot.width, 16));
                       badge->setBackgroundColor(HXColor::Color()(0xEF3737, 1.0f));
                       badge->setCornerRadius(8);
                       badge->setTextString(QString::fromUtf8(shot.text));
                       return host;
                     }});
  }
  shots.push_back({"HXFlippedView", [] {
                     auto host = backdrop(kLightBackdrop, QSize(60, 40));
                     auto* view = placed<HXFlippedView>(host.get(), QSize(60, 40));
                     halvex::platform::setViewBackgroundColor(view, Qt::white);
                     return host;
                   }});
}

// --- Overlay, menu, bubble, spinner, load-failure view ---

void addOverlayShots(ShotList& shots) {
  struct Level {
    const char* name;
    int value;
  };
  for (const Level level : {Level{"empty", 0}, Level{"fifth", 9}, Level{"full", 45}}) {
    shots.push_back({std::string("HXSpaceUnmuteView-") + level.name, [level] {
                       auto host = backdrop(kLightBackdrop, QSize(108, 108));
                       auto* overlay = new HXSpaceUnmuteView();
                       overlay->updateVolumeViewValue(level.value, 45);
                       // The picture takes the view out of its own window onto the backdrop.
                       overlay->setParent(host.get());
                       overlay->move(8, 8);
                       overlay->setVisible(true);
                       return host;
                     }});
  }
}

void addMenuShots(ShotList& shots) {
  struct MenuShot {
    const char* name;
    std::uint64_t state;
    bool hoverLocal;
  };
  for (const MenuShot shot :
       {MenuShot{"idle", 0, false}, MenuShot{"local-running", 16, false},
        MenuShot{"cloud-running", 1, false}, MenuShot{"cloud-remote", 2, false},
        MenuShot{"cloud-unavailable", 8, false}, MenuShot{"hover-local", 0, true}}) {
    shots.push_back({std::string("HXRecordingSelectionView-") + shot.name, [shot] {
                       auto* menu = HXRecordingSelectionView::loadFromNib();
                       if (shot.state) menu->setupRecordingState(shot.state);
                       auto host = backdrop(kBarBackdrop, menu->size());
                       menu->addToView(host.get());
                       menu->move(8, 8);
                       if (shot.hoverLocal) {
                         // The pointer over the local row: the row takes its own hover look.
                         QWidget* row = menu->localRecordingLabel()->parentWidget();
                         const QPointF at(row->width() / 2.0, row->height() / 2.0);
                         QEnterEvent enter(at, at, row->mapToGlobal(at));
                         QCoreApplication::sendEvent(row, &enter);
                       }
                       return host;
                     }});
  }

  for (const auto& [name, text] :
       {std::pair{"network", "Network connection is good"}, std::pair{"lock", "会议已加密"}}) {
    shots.push_back(
        {std::string("HXNetworkTipsView-") + name, [text = text] {
           const QString tipText = QString::fromUtf8(text);
           const int width = int(std::ceil(
               halvex::kit::naturalTextSize(tipText, halvex::kit::systemFontOfSize(12)).width() +
               18));
           auto host = backdrop(kBarBackdrop, QSize(width, 34));
           auto* tip = placed<HXNetworkTipsView>(host.get(), QSize(width, 34));
           tip->setLevelDescription(tipText);
           return host;
         }});
  }
}

void addSpinnerAndLoadShots(ShotList& shots) {
  shots.push_back({"HXActivityIndicator-still", [] {
                     auto host = backdrop(Qt::white, QSize(32, 32));
                     auto* spinner = placed<HXActivityIndicator>(host.get(), QSize(32, 32));
                     spinner->setImage(
                         halvex::bundle::imageNamed(QStringLiteral("loading_white"), 2));
                     return host;
                   }});
  shots.push_back({"HXActivityIndicator-stopped", [] {
                     auto host = backdrop(Qt::white, QSize(32, 32));
                     auto* spinner = placed<HXActivityIndicator>(host.get(), QSize(32, 32));
                     spinner->setImage(
                         halvex::bundle::imageNamed(QStringLiteral("loading_white"), 2));
                     spinner->startAnimating();
                     spinner->stopAnimating();  // hidden: the picture is the empty backdrop
                     return host;
                   }});

  struct LoadShot {
    const char* name;
    std::function<void(HXWebLoadFailView&)> apply;
  };
  const LoadShot states[] = {
      {"idle", [](HXWebLoadFailView&) {}},
      {"loading", [](HXWebLoadFailView& v) { v.startLoading(); }},
      {"failed",
       [](HXWebLoadFailView& v) {
         VirtualClock clock;
         RunLoop::main().setClock(&clock);
         v.startLoading();
         v.stopLoading(true);
         clock.advance(std::chrono::milliseconds(100));
         RunLoop::main().setClock(nullptr);
       }},
  };
  for (const LoadShot& state : states) {
    shots.push_back({std::string("HXWebLoadFailView-") + state.name, [state] {
                       auto host = std::make_unique<QWidget>();
                       host->resize(420, 300);
                       HXWebLoadFailView* view = HXWebLoadFailView::loadViewIn(host.get());
                       state.apply(*view);
                       return host;
                     }});
  }
}

const GalleryRegistrar kRegistrar([](ShotList& shots) {
  addMuteShots(shots);
  addLabelShots(shots);
  addOverlayShots(shots);
  addMenuShots(shots);
  addSpinnerAndLoadShots(shots);
});

}  // namespace
