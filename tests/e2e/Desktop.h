// What an end-to-end test does on a desktop, whichever server or compositor runs it: input as a
// user gives it, and the pixels the screen shows.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <functional>

class Desktop {
 public:
  virtual ~Desktop() = default;

  // The X display the program under test connects to.
  virtual QString DisplayName() const = 0;
  // The bounding box of every monitor.
  virtual QSize Size() const = 0;

  virtual void MovePointer(QPoint to) = 0;
  virtual void PressButton(int button) = 0;  // 1 left, 2 middle, 3 right
  virtual void ReleaseButton(int button) = 0;
  // A key by its X key symbol name, such as "a", "Return" or "Escape".
  virtual void TapKey(const char* keysym) = 0;
  // Gives the keyboard focus to a window of another client, as another program taking over would.
  virtual void StealFocus() = 0;
  virtual QImage Screenshot(const QRect& area) = 0;

  void Click(int button) {
    PressButton(button);
    ReleaseButton(button);
  }
  QImage Screenshot() { return Screenshot(QRect(QPoint(0, 0), Size())); }

  // Repeats until the condition holds or the time has passed; true when it held.
  bool WaitFor(const std::function<bool()>& condition, int milliseconds = 10000) const;
  // Whether the condition holds at every look until the picture of the area has changed the given
  // number of times. The area is one the program redraws on a timer (the saver's clock, the
  // dialog's blinking heading), and its timers run in the loop that handles its input: by the
  // second change the program has handled all that was sent before the call, so one that acts on
  // it late fails too. A look may catch a repaint half done: changes closer than half a second
  // count as one, and the condition fails at the second look in a row where it does not hold.
  // False then, and when the area stops changing.
  bool HoldsWhileItChanges(const QRect& area, const std::function<bool()>& condition,
                           int changes = 2);
};
