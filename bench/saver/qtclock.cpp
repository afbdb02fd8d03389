// qtclock: the least a Qt Widgets program does to show a clock, a second reference for the
// whole-program benchmark (run.sh): one full-screen label, blue 72-point bold Liberation Sans on
// black, its text set to the time once a second. Ends on SIGTERM.
#include <QApplication>
#include <QLabel>
#include <QTime>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QLabel label;
  label.setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  label.setAlignment(Qt::AlignCenter);
  label.setFont(QFont(QStringLiteral("Liberation Sans"), 72, QFont::Bold));
  QPalette palette = label.palette();
  palette.setColor(QPalette::Window, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::blue);
  label.setPalette(palette);
  label.setAutoFillBackground(true);
  const auto showTime = [&label] { label.setText(QTime::currentTime().toString(u"h:mm:ss")); };
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, &label, showTime);
  timer.start(1000);
  showTime();
  label.showFullScreen();
  return application.exec();
}
