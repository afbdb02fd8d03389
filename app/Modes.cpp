#include "Modes.h"

#include "forms/Cfg.h"
#include "forms/Credit.h"
#include "forms/Scrn.h"
#include "platform/core/CommandLine.h"
#include "platform/gui/Application.h"

Mode ChooseMode(const QStringList& arguments) {
  const CommandLine commandLine(arguments);
  if (commandLine.ParamCount() >= 1 && UpperCase(commandLine.ParamStr(1)) == u"/S") {
    return Mode::Saver;
  }
  return Mode::Configuration;
}

void CreateForms(Mode mode) {
  if (mode == Mode::Saver) {
    // The dialog is loaded for its settings but never mapped: a window manager would frame, stack
    // and focus it over the saver, and its activation would end the saver.
    Application->SetShowStoredVisibleForms(false);
    Application->CreateForm(ScrnFrm);
    Application->CreateForm(CfgFrm);
  } else {
    // The saver's screen is no window a taskbar lists, and in the saver's run nothing else shows:
    // only the dialog's run has windows that carry the icon.
    Application->UseMainIcon();
    Application->CreateForm(CfgFrm);
    Application->CreateForm(ScrnFrm);
  }
  Application->CreateForm(CreditFrm);
}
