// Shots of the incoming-call notice: with and without the caller's picture, a long name, and the
// close button under the pointer.
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <memory>

#include "gallery_registry.h"
#include "incoming_notice/hx_incoming_notice_view.h"
#include "incoming_notice/hx_incoming_notice_window.h"
#include "incoming_notice/notice_avatar_view.h"
#include "incoming_notice/notice_close_button.h"
#include "kit/spinner/hx_activity_indicator.h"

namespace {

using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;

// A stand-in for a caller's photograph: a head and shoulders on a soft background.
QImage samplePortrait() {
  QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 160);
  sky.setColorAt(0, QColor(0x9E, 0xC5, 0xFE));
  sky.setColorAt(1, QColor(0x5B, 0x8D, 0xEF));
  painter.fillRect(image.rect(), sky);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3A, 0x3F, 0x4B));
  painter.drawEllipse(QRectF(20, 108, 120, 100));  // shoulders
  painter.setBrush(QColor(0xF1, 0xC2, 0x9B));
  painter.drawEllipse(QRectF(50, 36, 60, 70));  // face
  painter.setBrush(QColor(0x5A, 0x3B, 0x2A));
  painter.drawChord(QRectF(46, 28, 68, 56), 0, 180 * 16);  // hair
  return image;
}

std::unique_ptr<QWidget> notice(const QString& name, bool avatar, bool closeHovered) {
  auto window = std::make_unique<HXIncomingNoticeWindow>();
  HXIncomingNoticeView* view = window->noticeView();
  view->setName(name);
  if (avatar) view->avatarImageView()->setImage(samplePortrait());
  view->connectingIndicator()->startAnimating();
  window->closeButton()->setForcedHover(closeHovered);
  return window;
}

const GalleryRegistrar kIncomingNoticeShots([](ShotList& shots) {
  shots.push_back({"HXIncomingNoticeWindow-avatar",
                   [] { return notice(QStringLiteral("Ada Lovelace"), true, false); }});
  shots.push_back({"HXIncomingNoticeWindow-noavatar",
                   [] { return notice(QStringLiteral("Grace Hopper"), false, false); }});
  shots.push_back({"HXIncomingNoticeWindow-longname", [] {
                     return notice(QStringLiteral("Augusta Ada King, Countess of Lovelace, "
                                                  "with the design team of the analytical engine"),
                                   true, false);
                   }});
  shots.push_back({"HXIncomingNoticeWindow-closehover",
                   [] { return notice(QStringLiteral("Ada Lovelace"), true, true); }});
});

}  // namespace
