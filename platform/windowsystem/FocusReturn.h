// Gives the keyboard back under XWayland, as a full-screen form goes, to the program's window that
// had it before the form appeared. A compositor is to do that itself when the focused window goes;
// Weston does it only once its closing animation of the form is over, a second or more later, and
// heeds no request for the focus (_NET_ACTIVE_WINDOW), so the keys typed meanwhile reach no window.
// Every compositor gives the keyboard to a window that is mapped: the window is mapped anew while
// the form still lies over it, just before the form goes.
#pragma once

class FocusReturn {
 public:
  // The program's window that has the keyboard as the form appears; 0 for none of the program's.
  void Note(unsigned long window) { FWindow = window; }
  // The form is about to go: the noted window is mapped anew, when it is still shown and no other
  // program has taken the focus from the form.
  void Return();

 private:
  unsigned long FWindow = 0;
};
