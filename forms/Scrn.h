// The saver screen: the full-screen form that is the screen saver proper, with the clock, the
// start-time and date lines and the band of the running message, and the dismissal watch that ends
// it on user input.
#pragma once

#include <cstdint>

#include "controls/CRLabel.h"
#include "controls/DrLabel.h"
#include "platform/core/Timer.h"
#include "platform/gui/Form.h"
#include "platform/gui/Label.h"
#include "platform/gui/Messages.h"
#include "platform/windowsystem/MouseTravel.h"

// A cursor position: two 16-bit signed screen coordinates.
struct TSmallPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
};

class TScrnFrm : public TForm {
  Q_OBJECT
 public:
  TScrnFrm();

  Published<TDRLabel> DRLabel1{this, "DRLabel1"};
  Published<TRunLabel> Banner1{this, "Banner1"};
  Published<TLabel> Label1{this, "Label1"};
  Published<TLabel> DateL{this, "DateL"};
  Published<TTimer> tmrTick{this, "tmrTick"};

  void FormShow(QObject* Sender);
  void FormHide(QObject* Sender);
  void FormResize(QObject* Sender);
  void tmrTickTimer(QObject* Sender);
  void Banner1End(QObject* Sender);
  // The dismissal watch: closes the screen on a key, a mouse button pressed, a change of activation
  // or a mouse move more than 15 pixels away from StartPos. Every message goes on to its dispatch.
  void AppMessage(TMsg& Msg, bool& Handled);
  // The same watch over the mouse's own motion since the show, for a display that could not tell
  // where the pointer stood then: closes the screen once it has gone more than 15 pixels.
  void MouseTravelled(QPoint Travel);

 private:
  // StartPos := the cursor position now.
  void TakeStartPos();
  // The clock's top on a screen of that height, by the clock position setting.
  int ClockTop(int height) const;

  // The display could not tell where the pointer stood at the show (XWayland): the first mouse
  // move then sets StartPos, and the mouse's own motion since the show counts as well (the first
  // report may already stand at the end of the first move).
  bool FStartPosPending = false;
  MouseTravel FTravel;
};

extern TScrnFrm* ScrnFrm;
// Where the cursor stood when the saver screen was last shown.
extern TSmallPoint StartPos;
