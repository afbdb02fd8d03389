// qtstart: how long Qt's own start takes, a bound for the whole-program benchmark (run.sh). It
// prints the wall-clock time at which its QApplication stands, as qapp_us=MICROSECONDS since the
// epoch, and ends: no Qt Widgets program can start anything of its own earlier.
#include <QApplication>
#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  const QApplication application(argc, argv);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  std::printf(
      "qapp_us=%lld\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
  return 0;
}
