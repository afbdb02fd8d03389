#include "ScreenOwnership.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include "CompositorRefresh.h"
#include "DisplayState.h"
#include "ServerScreenSaver.h"

bool ScreenOwnership::Available() { return StacksItsOwnWindows(); }

void ScreenOwnership::Take(QWidget* form, const std::vector<unsigned long>& covers) {
  if (OnXWayland()) {
    // Qt has not heard of the form's activation yet: its active window had the keyboard.
    const QWindow* active = QGuiApplication::focusWindow();
    FFocusReturn.Note(active != nullptr && active != form->windowHandle() ? active->winId() : 0);
  }
  if (!Available()) return;
  // An idle tool may start the saver just as the server's saver blanks the screen; the saver is
  // to be seen.
  ResetServerScreenSaver();
  KeepOnTop(form, covers);
  FGrab.Take(form->winId());
  FStacking.OnShownAnew([this] { FGrab.TakeAgain(); });
}

void ScreenOwnership::KeepOnTop(QWidget* form, const std::vector<unsigned long>& covers) {
  if (!Available()) return;
  std::vector<unsigned long> windows = covers;
  windows.push_back(form->winId());
  FStacking.Keep(windows);
}

void ScreenOwnership::Resized(QWidget* form, const std::vector<unsigned long>& covers) {
  if (!Available()) return;
  // The keyboard focus waits on a window of the program's own while the form is mapped anew: left
  // to revert as the form is unmapped, the window manager could give it to another program, which
  // would end the saver.
  ShowWindowsAnew({form->winId()});
  KeepOnTop(form, covers);
  FGrab.TakeAgain();
}

void ScreenOwnership::Release() {
  FFocusReturn.Return();
  FStacking.Stop();
  FGrab.Release();
}
