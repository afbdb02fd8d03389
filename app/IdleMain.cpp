// The idle watcher program, which "vantrel --idle MINUTES" becomes: vantrel-idle SAVER --idle
// MINUTES, SAVER being the program to start with "/S".
#include <QFile>
#include <QStringList>

#include "app/IdleMode.h"
#include "platform/core/Signals.h"

int main(int argc, char** argv) {
  CatchTerminationSignals();
  if (argc < 2) return 2;
  QStringList arguments;
  for (int i = 2; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  return RunIdleWatcher(QFile::decodeName(argv[1]), arguments, argc, argv);
}
