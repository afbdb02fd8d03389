#include "Startup.h"

#include <QApplication>
#include <cstdio>
#include <optional>

#include "app/HackMode.h"
#include "app/IdleMode.h"
#include "app/Modes.h"
#include "app/Usage.h"
#include "platform/core/BusAutolaunch.h"
#include "platform/core/DescriptorLimit.h"
#include "platform/core/InstanceLock.h"
#include "platform/core/Signals.h"
#include "platform/gfx/FontConfigWarmUp.h"
#include "platform/gui/Application.h"
#include "platform/gui/Form.h"
#include "platform/windowsystem/Display.h"

namespace {

// Qt's native Wayland platform cannot keep a window above the others, hide the pointer for good or
// know where it stands before it moves, so the saver refuses it.
bool NativeWaylandChosen() { return PlatformName().startsWith(u"wayland"); }

}  // namespace

int RunProgram(int argc, char** argv) {
  // From the first moment on, a launcher's SIGTERM ends the program cleanly, and a save beyond
  // the file-size limit fails as a save rather than ending it.
  CatchTerminationSignals();
  IgnoreFileSizeSignal();
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  if (const std::optional<QString> text = InformationRequested(arguments)) {
    std::fputs(qPrintable(*text), stdout);
    return 0;
  }
  if (IdleModeRequested(arguments)) return StartIdleWatcher(arguments);
  QString error;
  const std::optional<HackRequest> hack = ParseHackArguments(arguments, error);
  if (!error.isEmpty()) {
    std::fprintf(stderr, "vantrel: %s\n", qPrintable(error));
    return 2;
  }

  if (const std::optional<QString> problem = EnsureDescriptors()) {
    std::fprintf(stderr, "vantrel: %s\n", qPrintable(*problem));
    return 1;
  }
  // A daemon judges its hacks by how they end, a stuck one too.
  SetEndBySignal(hack.has_value());

  // A second copy ends before it opens the display or touches anything. A daemon's hack runs one
  // copy per monitor, so it takes no lock.
  std::optional<InstanceLock> lock;
  if (!hack) {
    lock.emplace(QStringLiteral("vantrel"));
    if (lock->PreviousInstance()) return 0;
  }

  DisplayProbe display;
  if (!display.Problem().isEmpty()) {
    std::fprintf(stderr, "vantrel: cannot open display: %s\n", qPrintable(display.Problem()));
    return 1;
  }
  // The saver needs X11's stacking, pointer and activation rules; on a Wayland session it runs
  // through XWayland unless the platform is chosen explicitly.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "xcb");
  if (NativeWaylandChosen()) {
    std::fprintf(stderr,
                 "vantrel: native Wayland cannot run the saver; use the X11 platform: "
                 "QT_QPA_PLATFORM=xcb\n");
    return 1;
  }

  ForgoImpossibleBusAutolaunch();

  int endingSignal = 0;
  int exitCode = 0;
  {
    // Loaded beside the toolkit's start, which needs no font.
    FontConfigWarmUp fontConfig;
    QApplication qtApplication(argc, argv);
    fontConfig.Wait();
    display.Release();
    QApplication::setApplicationName(QStringLiteral("vantrel"));
    TApplication application;
    OnTerminationSignal(&application, [&endingSignal](int signal) {
      if (endingSignal == 0) endingSignal = signal;
      if (Application->MainForm() != nullptr) {
        Application->MainForm()->Close();
      } else {
        Application->Terminate();
      }
    });
    if (hack) {
      exitCode = RunAsHack(*hack);
    } else {
      CreateForms(ChooseMode(QApplication::arguments().mid(1)));
      Application->Run();
    }
  }
  // A daemon judges its hacks by how they end: one it stopped ends by that signal, after the
  // clean-up above.
  if (hack && endingSignal != 0) RaiseWithDefaultAction(endingSignal);
  return exitCode;
}
