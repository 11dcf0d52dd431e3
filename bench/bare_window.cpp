// The yardstick for the window's start-up: a bare Qt window of the main
// window's size, shown, painted once and closed, with nothing of the program
// in it.
#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// Quitting as soon as show() returns would end before the X server asks for
// the first paint, so the yardstick would skip the fonts and the painting
// any window a person sees must do.
class PaintedOnce : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void paintEvent(QPaintEvent* event) override {
    QLabel::paintEvent(event);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  PaintedOnce label(QStringLiteral("QUILLSED"));
  label.resize(863, 585);
  label.show();
  return app.exec();
}
