// What a full-screen form does on X11 to own the screen, its window and those covering the other
// monitors being unmanaged: they stay above every other window, the form takes the keyboard and
// the pointer, and the X server's own saver is turned off when the form appears. None of that where
// the program does not stack its own windows (XWayland, the offscreen platform); under XWayland the
// keyboard goes back to the program's window that had it when the form goes.
#pragma once

#include <vector>

#include "FocusReturn.h"
#include "InputGrab.h"
#include "StackingGuard.h"

class QWidget;

class ScreenOwnership {
 public:
  static bool Available();

  void Take(QWidget* form, const std::vector<unsigned long>& covers);
  // The covers made again for a new arrangement of the monitors.
  void KeepOnTop(QWidget* form, const std::vector<unsigned long>& covers);
  // The form moved or sized for a new arrangement, with covers made again.
  void Resized(QWidget* form, const std::vector<unsigned long>& covers);
  void Release();

 private:
  FocusReturn FFocusReturn;
  InputGrab FGrab;
  StackingGuard FStacking;
};
