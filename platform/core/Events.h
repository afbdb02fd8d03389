// Event handler types of the component model: every notification receives its sender.
#pragma once

#include <QMetaType>
#include <QObject>
#include <functional>

using TNotifyEvent = std::function<void(QObject* Sender)>;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag {
  ssShift = 1,
  ssAlt = 2,
  ssCtrl = 4,
  ssLeft = 8,
  ssRight = 16,
  ssMiddle = 32,
};
using TShiftState = int;

using TMouseEvent =
    std::function<void(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;

Q_DECLARE_METATYPE(TNotifyEvent)
Q_DECLARE_METATYPE(TMouseEvent)
