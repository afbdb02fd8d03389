#include "DrLabel.h"

#include <QEvent>

#include "platform/core/ErrorReport.h"

TDRLabel::TDRLabel(QWidget* parent) : TLabel(parent) {
  FBlinkTimer = new TTimer(this);
  FBlinkTimer->SetInterval(FBlinkInterval);
  FBlinkTimer->SetEnabled(false);
  FBlinkTimer->SetOnTimer([this](QObject* sender) { BlinkTick(sender); });
  SetBounds(Left(), Top(), Width() + FDeep, Height() + FDeep);
}

void TDRLabel::SetHiColor(TColor value) {
  if (FHiColor == value) return;
  FHiColor = value;
  Invalidate();
}

void TDRLabel::SetLoColor(TColor value) {
  if (FLoColor == value) return;
  FLoColor = value;
  Invalidate();
}

void TDRLabel::SetBorder(TDRBorder value) {
  if (FBorder == value) return;
  FBorder = value;
  Invalidate();
  InkChanged();
}

void TDRLabel::SetCtl3D(bool value) {
  if (FCtl3D == value) return;
  FCtl3D = value;
  Invalidate();
  InkChanged();
}

void TDRLabel::SetBlinkInterval(qint16 value) {
  if (FBlinkInterval == value) return;
  FBlinkInterval = value;
  FBlinkFrom = CurrentClock().SteadyMs();
  FBlinkTimer->SetInterval(static_cast<quint16>(value));
  UpdateBlinkTimer();
  Invalidate();
}

void TDRLabel::SetBlink(TDRBlink value) {
  if (FBlink == value) return;
  // A change between the two blinking modes keeps the rhythm.
  if (FBlink == blNone) FBlinkFrom = CurrentClock().SteadyMs();
  FBlink = value;
  if (value == blBlink) {
    FSavedColor = Font()->Color();
  } else {
    Font()->SetColor(FSavedColor);
  }
  UpdateBlinkTimer();
  Invalidate();
}

void TDRLabel::UpdateBlinkTimer() {
  FBlinkTimer->SetEnabled(FBlink != blNone);
  if (!isVisible()) FBlinkTimer->SetEnabled(false);
}

void TDRLabel::CatchUpBlink() {
  const auto interval = static_cast<quint16>(FBlinkInterval);
  if (FBlink == blNone || interval == 0) return;
  const qint64 missed = (CurrentClock().SteadyMs() - FBlinkFrom) / interval;
  // From the first tick on the phases alternate, so only the parity of the rest counts.
  const qint64 phases = missed == 0 ? 0 : 1 + (missed - 1) % 2;
  for (qint64 phase = 0; phase < phases; ++phase) NextPhase();
  FBlinkFrom += missed * interval;
  // The next tick comes when the phase that shows now ends.
  FBlinkTimer->SetInterval(int(FBlinkFrom + interval - CurrentClock().SteadyMs()));
}

bool TDRLabel::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::Show:
      CallGuarded([this] {
        CatchUpBlink();
        UpdateBlinkTimer();
      });
      break;
    case QEvent::Hide:
      UpdateBlinkTimer();
      break;
    default:
      break;
  }
  return TLabel::event(event);
}

void TDRLabel::SetShadowColor(TColor value) {
  if (FShadowColor == value) return;
  FShadowColor = value;
  Invalidate();
}

void TDRLabel::SetDeep(quint8 value) {
  if (FDeep == value || (value != 1 && value != 2)) return;
  FDeep = value;
  Invalidate();
  InkChanged();
}

void TDRLabel::BlinkTick(QObject*) {
  FBlinkFrom = CurrentClock().SteadyMs();
  // After a phase cut short to catch up with the rhythm, the whole interval again.
  FBlinkTimer->SetInterval(static_cast<quint16>(FBlinkInterval));
  NextPhase();
}

void TDRLabel::NextPhase() {
  TFont& font = *Font();
  switch (FBlink) {
    case blNone:
      break;
    case blBlink:
      font.SetColor(font.Color() == Color() ? FSavedColor : Color());
      break;
    case blHiLo:
      font.SetColor(font.Color() == FHiColor ? FLoColor : FHiColor);
      break;
  }
}

void TDRLabel::Paint() {
  const QRect client = ClientRect();
  if (!Transparent()) {
    Canvas().Brush().Color = Color();
    Canvas().FillRect(client);
  }
  DrawBorder();
  // A font colour equal to the background hides the text, shadow and face alike.
  if (Font()->Color() == Color()) return;
  if (FCtl3D) DrawCaption(client.translated(FDeep, FDeep), FShadowColor);
  DrawCaption(client, Enabled() ? Font()->Color() : clGrayText);
}

QRect TDRLabel::InkBounds() const {
  if (FBorder != boNone) return ClientRect();
  const QRect face = TLabel::InkBounds();
  return FCtl3D ? face | face.translated(FDeep, FDeep) : face;
}

void TDRLabel::DrawBorder() {
  TColor topLeft = clWindowFrame;
  TColor bottomRight = clWindowFrame;
  switch (FBorder) {
    case boNone:
      return;
    case boSingle:
      break;
    case boRaised:
      topLeft = clBtnHighlight;
      bottomRight = clBtnShadow;
      break;
    case boLowered:
      topLeft = clBtnShadow;
      bottomRight = clBtnHighlight;
      break;
  }
  // One pixel inside the right and bottom edges; the top-right and bottom-left corners belong to
  // the right and bottom edges.
  const int w = Width();
  const int h = Height();
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = topLeft;
  canvas.FillRect(QRect(0, 0, w - 2, 1));
  canvas.FillRect(QRect(0, 0, 1, h - 2));
  canvas.Brush().Color = bottomRight;
  canvas.FillRect(QRect(w - 2, 0, 1, h - 1));
  canvas.FillRect(QRect(0, h - 2, w - 1, 1));
}
