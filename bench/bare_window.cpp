// The yardstick for the window's start-up: a bare Qt window of the main
// window's size, shown and closed, with nothing of the program in it.
#include <QApplication>
#include <QLabel>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLabel label(QStringLiteral("QUILLSED"));
  label.resize(863, 585);
  label.show();
  // Ends once the events of showing it have been handled.
  QTimer::singleShot(0, &app, &QCoreApplication::quit);
  return app.exec();
}
