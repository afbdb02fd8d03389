// Takes the keyboard and the pointer for one window: every key, button and motion of the display
// goes to it, wherever the pointer stands and whatever another window asked for. While another
// client holds a grab, it keeps trying until it has both. Letting go gives the keyboard focus back
// to the window that had it, when the window still exists.
#pragma once

#include <QTimer>
#include <optional>

class InputGrab {
 public:
  InputGrab();
  ~InputGrab();
  InputGrab(const InputGrab&) = delete;
  InputGrab& operator=(const InputGrab&) = delete;

  void Take(unsigned long window);
  // Takes the input again for the same window, after something ended the grabs (its unmapping).
  void TakeAgain();
  void Release();
  bool HasKeyboard() const { return FKeyboard; }
  bool HasPointer() const { return FPointer; }

 private:
  void TryToGrab();

  unsigned long FWindow = 0;
  std::optional<unsigned long> FFocusBefore;
  bool FKeyboard = false;
  bool FPointer = false;
  QTimer FRetry;
};
