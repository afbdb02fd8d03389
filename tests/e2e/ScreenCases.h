// What real sessions put on the screen and in the way of input while the saver runs, as one table
// for every desktop the end-to-end tests run on. Each case makes a window of another program in
// kIntruder where it would show, and ends the saver with an input of its own.
#pragma once

#include <QThread>
#include <array>
#include <memory>

#include "tests/e2e/SessionProcess.h"
#include "tests/e2e/XServer.h"

constexpr QRgb kIntruder = 0xFFFF00FF;

// What a case has made; the test looks at its window.
struct Scene {
  XServer& server;
  QString folder;  // for the helpers' homes and logs
  ProgramProcess* saver = nullptr;
  unsigned long window = 0;
  std::unique_ptr<SessionProcess> helper;
};

struct ScreenCase {
  const char* name;
  void (*before)(Scene&);  // before the saver starts
  void (*during)(Scene&);  // once it shows, before the screen is looked at
  void (*input)(Scene&);   // what ends it
};

namespace screen_cases {

inline void Nothing(Scene&) {}

inline void TapA(Scene& s) { s.server.TapKey("a"); }

// dunst shows a critical notification in red on dark red, unmanaged, above everything.
inline void Notify(Scene& s) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("DISPLAY"), s.server.DisplayName());
  environment.insert(QStringLiteral("HOME"), s.folder);
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), s.folder + QStringLiteral("/config"));
  environment.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  s.helper = std::make_unique<SessionProcess>();
  s.helper->Start({QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("sh"),
                   QStringLiteral("-c"),
                   QStringLiteral("dunst & sleep 0.5; notify-send -u critical Lumarind over; wait")},
                  environment, s.folder + QStringLiteral("/notification.log"));
  s.server.WaitFor([&] { return s.server.MappedWindowTitles().contains(QStringLiteral("Dunst")); });
}

inline void AlwaysOnTop(Scene& s) {
  s.window = s.server.CreateClientWindow(QRect(600, 40, 300, 200), kIntruder,
                                         XServer::ClientWindow::AlwaysOnTop);
}

inline void FullScreenFocused(Scene& s) {
  s.window = s.server.CreateClientWindow(QRect(0, 0, 1024, 768), kIntruder,
                                         XServer::ClientWindow::FullScreen);
  s.server.Focus(s.window);
}

// A menu opened in a panel: unmanaged, holding the keyboard and the pointer when the saver starts.
inline void OpenMenu(Scene& s) {
  s.window =
      s.server.CreateClientWindow(QRect(0, 32, 240, 400), kIntruder, XServer::ClientWindow::Menu);
  s.server.GrabInput(s.window, true);
}

// The user's click reaches the menu, which closes and lets go; the saver then has the input, and
// the next key ends it.
inline void CloseMenuThenKey(Scene& s) {
  s.server.Click(1);
  s.server.UngrabInput();
  s.server.Unmap(s.window);
  QThread::msleep(300);
  s.server.TapKey("a");
}

// While the saver runs, another client grabs the keyboard (as a settings daemon does while a key
// is held), and the error box it shows takes the focus; then the grab ends. The focus taken is a
// change of activation, whatever the grab made of the events on the way; a key typed while the
// saver still showed would have to end it and reach no other window.
inline void GrabThenFocusTaken(Scene& s) {
  s.window = s.server.CreateClientWindow(QRect(300, 300, 200, 100), kIntruder,
                                         XServer::ClientWindow::Plain);
  s.server.GrabInput(s.window, false);
  QThread::msleep(200);
  s.server.Focus(s.window);
  QThread::msleep(200);
  s.server.UngrabInput();
  if (!s.server.WaitFor([&] { return !s.saver->Running(); }, 1500)) s.server.TapKey("Return");
}

}  // namespace screen_cases

inline const std::array<ScreenCase, 8> kScreenCases{{
    {"notification", screen_cases::Nothing, screen_cases::Notify, screen_cases::TapA},
    {"always_on_top_window", screen_cases::AlwaysOnTop, screen_cases::Nothing,
     [](Scene& s) { s.server.Click(1); }},
    {"full_screen_focused_window", screen_cases::FullScreenFocused, screen_cases::Nothing,
     [](Scene& s) { s.server.TapKey("Return"); }},
    {"open_menu", screen_cases::OpenMenu, screen_cases::Nothing, screen_cases::CloseMenuThenKey},
    {"keyboard_grab_while_a_window_takes_the_focus", screen_cases::Nothing, screen_cases::Nothing,
     screen_cases::GrabThenFocusTaken},
    {"super", screen_cases::Nothing, screen_cases::Nothing,
     [](Scene& s) { s.server.TapKey("Super_L"); }},
    {"side_button", screen_cases::Nothing, screen_cases::Nothing,
     [](Scene& s) { s.server.PressButton(8); }},
    {"move_over_another_window", screen_cases::AlwaysOnTop, screen_cases::Nothing,
     [](Scene& s) { s.server.MovePointer(QPoint(700, 100)); }},
}};
