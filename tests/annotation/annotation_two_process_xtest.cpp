// halvex-subapp and halvex-peer as two real processes: a stroke drawn with xdotool on the cover
// reaches the stand-in main client's port as stroke text.

#include <QFile>
#include <QProcess>
#include <QRegion>
#include <QTemporaryDir>

#include "support/test_env.h"
#include "support/x11_fixture.h"

namespace {

const QString kBuild = QStringLiteral(HALVEX_BUILD_DIR);

using halvex::test::xdotool;

}  // namespace

TEST(AnnotationTwoProcesses, StrokeDrawnOnTheCoverReachesTheMainClient) {
  HX_REQUIRE_X();
  QTemporaryDir runtime;
  ASSERT_TRUE(runtime.isValid());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_RUNTIME_DIR", runtime.path());
  env.insert("QT_QPA_PLATFORM", "xcb");
  QProcess subapp;
  subapp.setProcessEnvironment(env);
  subapp.start(kBuild + "/src/halvex-subapp", {});
  ASSERT_TRUE(subapp.waitForStarted(5000));
  ASSERT_TRUE(halvex::test::waitUntil(
      [&] { return QFile::exists(runtime.path() + "/com.halvex.subappRel"); }));

  QProcess peer;
  peer.setProcessEnvironment(env);
  peer.start(kBuild + "/tools/halvex-peer/halvex-peer",
             {"--listen", "--linger", "4000",
              R"({"ActionTarget": 3, "ActionType": 27, "ActionValue": "{{0, 0}, {1440, 900}}"})",
              R"({"ActionTarget": 8, "ActionType": 10, "ActionValue": "me"})"});
  ASSERT_TRUE(peer.waitForStarted(5000));
  // The cover maps and takes the mouse where the stroke goes: shaped to its strokes, it holds the
  // pointer with a grab; when the grab is refused (the probe's own look may be what refused it)
  // it takes the mouse with a still picture of the screen over the whole of it.
  halvex::test::X11Probe probe;
  const auto coverTakesTheMouse = [&] {
    for (xcb_window_t window : probe.rootChildren()) {
      if (!probe.isViewable(window) || probe.instanceName(window) != "annotation-cover") continue;
      QRegion shape;
      for (const QRect& rect : probe.boundingShape(window)) shape += rect;
      if (shape.isEmpty() || (shape.contains(QPoint(144, 90)) && shape.contains(QPoint(288, 180))))
        return true;
      return probe.pointerGrabbedByAnother();
    }
    return false;
  };
  ASSERT_TRUE(halvex::test::waitUntil(coverTakesTheMouse, std::chrono::seconds(10)))
      << "the cover never took the mouse";
  EXPECT_TRUE(xdotool({"mousemove", "144", "90", "mousedown", "1", "mousemove", "200", "150",
                       "mousemove", "288", "180", "mouseup", "1"}));
  ASSERT_TRUE(peer.waitForFinished(20000));
  const std::string out = peer.readAllStandardOutput().toStdString();
  subapp.terminate();
  subapp.waitForFinished(5000);

  EXPECT_NE(out.find("\"ActionTarget\" : 8,\n  \"ActionType\" : 22"), std::string::npos) << out;
  // The first of the two stroke texts: the pen in red with its width, at 100/1000 of the screen.
  EXPECT_NE(out.find(R"(\"c\":\"#ff6666ff\",\"w\":3.0)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"({\"x\":100.0,\"y\":100.0)"), std::string::npos) << out;
  EXPECT_NE(out.find(R"(\"w\":0)"), std::string::npos) << out;
}
