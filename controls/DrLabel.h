// The three-dimensional label: a label that draws its caption over a drop-shadow copy, can frame
// itself with a flat, raised or lowered one-pixel border, and can blink, either letting its text
// vanish and reappear or alternating it between two colours. The visible phase of blinking lives in
// the font colour itself.
#pragma once

#include <QtGlobal>

#include "platform/core/Timer.h"
#include "platform/gui/Label.h"

class TDRLabel : public TLabel {
  Q_OBJECT
 public:
  enum TDRBorder { boNone, boSingle, boRaised, boLowered };
  Q_ENUM(TDRBorder)
  enum TDRBlink { blNone, blBlink, blHiLo };
  Q_ENUM(TDRBlink)

 private:
  Q_PROPERTY(TColor HiColor READ HiColor WRITE SetHiColor)
  Q_PROPERTY(TColor LoColor READ LoColor WRITE SetLoColor)
  Q_PROPERTY(TDRBorder Border READ Border WRITE SetBorder)
  Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
  Q_PROPERTY(qint16 BlinkInterval READ BlinkInterval WRITE SetBlinkInterval)
  Q_PROPERTY(TDRBlink Blink READ Blink WRITE SetBlink)
  Q_PROPERTY(TColor ShadowColor READ ShadowColor WRITE SetShadowColor)
  Q_PROPERTY(quint8 Deep READ Deep WRITE SetDeep)

 public:
  explicit TDRLabel(QWidget* parent = nullptr);

  // The two colours of blHiLo; a change counts from the next tick.
  TColor HiColor() const { return FHiColor; }
  void SetHiColor(TColor value);
  TColor LoColor() const { return FLoColor; }
  void SetLoColor(TColor value);
  TDRBorder Border() const { return FBorder; }
  void SetBorder(TDRBorder value);
  // Whether the shadow copy is drawn.
  bool Ctl3D() const { return FCtl3D; }
  void SetCtl3D(bool value);
  // Milliseconds between blink ticks, handed to the timer as an unsigned 16-bit count: 0 stops the
  // ticks, -1 is 65535 ms. Raises EOutOfResources when blinking and no timer can be had.
  qint16 BlinkInterval() const { return FBlinkInterval; }
  void SetBlinkInterval(qint16 value);
  // Raises EOutOfResources when no timer can be had; the mode and the font colour have changed all
  // the same.
  TDRBlink Blink() const { return FBlink; }
  void SetBlink(TDRBlink value);
  TColor ShadowColor() const { return FShadowColor; }
  void SetShadowColor(TColor value);
  // The offset of the shadow copy, right and down: 1 or 2; other values are ignored.
  quint8 Deep() const { return FDeep; }
  void SetDeep(quint8 value);

  // The colour of the visible phase of blBlink.
  TColor SavedColor() const { return FSavedColor; }

 protected:
  void Paint() override;
  // The caption's and its shadow's; the whole label with a border.
  QRect InkBounds() const override;
  bool event(QEvent* event) override;

 private:
  void DrawBorder();
  void BlinkTick(QObject* sender);
  // The colour of the next phase.
  void NextPhase();
  // The timer is asked for whenever blinking is set up, so that a lack of timers reaches whoever
  // set it, and is held only while the label is on the screen. Hidden, the label keeps the time
  // of its rhythm, and takes the phase it gives when it shows again.
  void UpdateBlinkTimer();
  void CatchUpBlink();

  TTimer* FBlinkTimer;
  TColor FHiColor = clBlue;
  TColor FLoColor = clNavy;
  // Put back into the font when blinking ends or turns to blHiLo. It starts as a new font's colour,
  // whatever font the label took from what it was placed on.
  TColor FSavedColor = clWindowText;
  bool FCtl3D = true;
  quint8 FDeep = 1;
  TDRBorder FBorder = boNone;
  qint16 FBlinkInterval = 300;
  TDRBlink FBlink = blNone;
  qint64 FBlinkFrom = 0;  // the clock's steady time from which the current phase counts
  TColor FShadowColor = clBtnHighlight;
};
