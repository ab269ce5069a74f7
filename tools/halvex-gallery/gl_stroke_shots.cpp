// Shots of the OpenGL stroke view with a stroke of every tool. The view draws with OpenGL, so the
// shot is real only where a context can be made (run the gallery on X, e.g. under xvfb-run with
// QT_QPA_PLATFORM=xcb); elsewhere the picture says that there is no OpenGL.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "annotation/gl/open_gl_draw_view.h"
#include "annotation/stroke_text.h"
#include "annotation/whiteboard_tools.h"
#include "common/notification_center/notification_center.h"
#include "gallery_registry.h"
#include "platform/gl/globle_opengl_context.h"

namespace {

using halvex::annotation::OpenGLDrawView;
using halvex::gallery::GalleryRegistrar;
using halvex::gallery::ShotList;
namespace wb = halvex::annotation;

constexpr QSize kViewSize(640, 360);

void selectTool(std::int64_t tool, std::int64_t color) {
  halvex::NotificationCenter::defaultCenter().post(
      std::string(wb::HXWhiteboardToolbarSelectedChangedNotificaton), nullptr,
      {{"toolIndex", tool}, {"colorIndex", color}});
}

// A wave across the view at height `y` (view points, y upwards), drawn as the user would.
void dragWave(OpenGLDrawView& view, double y, double amplitude) {
  using Pan = OpenGLDrawView::PanState;
  view.onPan(Pan::Began, {40, y});
  for (int x = 48; x <= 600; x += 8)
    view.onPan(Pan::Changed, {double(x), y + amplitude * std::sin(x / 40.0)});
  view.onPan(Pan::Ended, {600, y + amplitude * std::sin(600 / 40.0)});
  view.grabFramebuffer();  // paints what the drag added
}

std::unique_ptr<QWidget> noOpenGl() {
  auto label = std::make_unique<QLabel>(QStringLiteral("OpenGL stroke view: no OpenGL here"));
  label->setAlignment(Qt::AlignCenter);
  label->setAutoFillBackground(true);
  label->setStyleSheet(QStringLiteral("background: rgb(245, 245, 245); color: rgb(24, 24, 24);"));
  label->resize(kViewSize);
  return label;
}

std::unique_ptr<QWidget> strokesOfEveryTool(bool transparent) {
  if (!halvex::platform::GlobleOpenGLContext::shareInstance()) return noOpenGl();
  OpenGLDrawView view(QRect(QPoint(0, 0), kViewSize),
                      halvex::NotificationInfo{{"Transparent", transparent}});
  view.show();
  QElapsedTimer waited;
  waited.start();
  while (!view.glReady() && waited.elapsed() < 3000) QCoreApplication::processEvents();
  if (!view.glReady()) return noOpenGl();

  for (std::int64_t color = 1; color <= 4; ++color) {
    selectTool(wb::HXWhiteboardToolPen, color);
    dragWave(view, 330 - 30.0 * static_cast<double>(color), 8);
  }
  selectTool(wb::HXWhiteboardToolHighlighter, wb::HXWhiteboardColorYellow);
  dragWave(view, 150, 20);
  // A remote stroke of another participant, wider, in blue.
  std::vector<wb::StandardPoint> points;
  for (int i = 0; i <= 40; ++i) points.push_back({100 + 20.0 * i, 850 - 120 * std::cos(i / 6.0)});
  view.drawLineWithSequenceId(9, wb::opaqueRgb(32, 129, 191), 12, points,
                              wb::LineFlagStart | wb::LineFlagFinish);
  view.grabFramebuffer();
  // The eraser cuts through the pen strokes in the upper half.
  selectTool(wb::HXWhiteboardToolEraser, wb::HXWhiteboardColorRed);
  view.onPan(OpenGLDrawView::PanState::Began, {320, 340});
  for (int y = 330; y >= 190; y -= 10)
    view.onPan(OpenGLDrawView::PanState::Changed, {320, double(y)});
  view.onPan(OpenGLDrawView::PanState::Ended, {320, 190});
  const QImage picture = view.grabFramebuffer();
  selectTool(wb::HXWhiteboardToolPen, wb::HXWhiteboardColorBlue);

  auto label = std::make_unique<QLabel>();
  QImage shown(kViewSize, QImage::Format_ARGB32_Premultiplied);
  // A transparent canvas is shown over a checkerboard, as it would be over shared content.
  shown.fill(Qt::white);
  QPainter painter(&shown);
  if (transparent)
    for (int y = 0; y < kViewSize.height(); y += 20)
      for (int x = 0; x < kViewSize.width(); x += 20)
        if ((x + y) / 20 % 2) painter.fillRect(x, y, 20, 20, QColor(200, 204, 212));
  painter.drawImage(0, 0, picture);
  painter.end();
  label->setPixmap(QPixmap::fromImage(shown));
  label->resize(kViewSize);
  return label;
}

const GalleryRegistrar registrar([](ShotList& shots) {
  shots.push_back({"OpenGLDrawView-tools", [] { return strokesOfEveryTool(false); }});
  shots.push_back({"OpenGLDrawView-transparent", [] { return strokesOfEveryTool(true); }});
});

}  // namespace
