// The start-up baseline: a bare Qt widget program that shows a widget and exits on its first
// event-loop turn.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(200, 100);
  window.show();
  QTimer::singleShot(0, &app, &QApplication::quit);
  return app.exec();
}
