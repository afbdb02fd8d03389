// Opens the configuration dialog on the settings file, puts the first argument (if any) into the
// message box and presses OK, as a user would. Exits 0 when the dialog saved and closed, 1 after
// printing the error it reported on standard error. The tests run it under a file-size limit or as
// another user, which must not touch the test process itself.
#include <QApplication>
#include <cstdio>

#include "forms/Cfg.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Signals.h"
#include "platform/gui/Application.h"

int main(int argc, char** argv) {
  // As the program's start-up does.
  IgnoreFileSizeSignal();
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  TApplication app;
  QString error;
  app.OnException = [&error](QObject*, const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    error = own != nullptr ? own->Message() : QString::fromLocal8Bit(e.what());
  };
  app.CreateForm(CfgFrm);
  if (argc > 1) CfgFrm->Edit1->setText(QString::fromLocal8Bit(argv[1]));
  CfgFrm->btnOK->click();
  if (!error.isEmpty()) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  return app.Terminated() ? 0 : 2;
}
