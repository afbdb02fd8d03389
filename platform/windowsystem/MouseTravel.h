// How far the mouse has moved since a start, as the mouse itself reports it: XInput 2's raw
// motion of the relative pointing devices, which the X server reports on the root window whether
// or not it knows where the pointer stands. XWayland knows that only from the compositor's next
// pointer event, which some compositors (KWin) send only with the first move, already at its end;
// the mouse's own motion still says how far that move went.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <QPointF>
#include <cstdint>
#include <functional>
#include <map>

class MouseTravel : public QAbstractNativeEventFilter {
 public:
  MouseTravel() = default;
  ~MouseTravel() override;
  MouseTravel(const MouseTravel&) = delete;
  MouseTravel& operator=(const MouseTravel&) = delete;

  // Sums the motion from zero from now on, and runs the handler with the sum, in the logical
  // pixels of the screen, after each motion. Only under XWayland with XInput 2: elsewhere nothing
  // moves.
  void Start(std::function<void(QPoint)> moved);
  void Stop();

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void Select(bool on) const;
  // Whether the device moves the pointer by relative motion, as a mouse does: its x and y axes
  // are relative, and it is no XTest device, whose raw motion may carry an absolute position.
  bool Relative(int device);

  std::uint8_t FOpcode = 0;  // of the XInput extension; 0 while not started
  QPointF FTravelled;
  std::function<void(QPoint)> FMoved;
  std::map<int, bool> FRelative;  // by device id, as asked
};
