#include "CRLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Text.h"

namespace {

// Where a text box of extent box stands on a path across a control of extent side, at share of the
// path: Round(share * (box + side)) - box. The sum is a 16-bit one and the product floating point;
// the rounding goes to the nearest integer, halves to the even neighbour (the default rounding
// mode), and the result is a 16-bit coordinate.
std::int16_t PathPosition(double share, std::int16_t box, int side) {
  const auto path = static_cast<std::int16_t>(box + side);
  const auto rounded = static_cast<std::int32_t>(std::nearbyint(share * path));
  return static_cast<std::int16_t>(rounded - box);
}

// Half of what the control has to spare around the box, rounded down; 0 when nothing is spare.
std::int16_t CenterOffset(std::int16_t box, int side) {
  return box < side ? static_cast<std::int16_t>((side - box) / 2) : std::int16_t(0);
}

// The most device pixels a picture of the text may have (16 MB): a larger text is drawn where it
// stands instead, only the part of it that shows on the control being rasterised.
constexpr qint64 kLargestPicture = 4 * 1024 * 1024;

// Calls a handler through a copy, so that the handler may replace itself.
void Fire(const TNotifyEvent& event, QObject* sender) {
  if (!event) return;
  const TNotifyEvent handler = event;
  handler(sender);
}

}  // namespace

TRunString::TRunString(QWidget* owner) : TGraphicControl(owner) {
  // Every paint fills the whole control before it draws the text, so nothing of the parent ever
  // shows through: the parent is spared erasing the area first, at every step.
  setAttribute(Qt::WA_OpaquePaintEvent, true);
  SetWidth(105);
  SetHeight(20);
  FColor = clBtnFace;
  FSteps = 66;
  FStepToView = FSteps / 2;
  FCurrentStep = 0;
  FDepth = 1;
  FDirection = rdRightToLeft;
  FLabelStyle = rlNormal;
  FRText = QStringLiteral("Running label");
  FRFont = new TFont(this);
  FRFont->SetName(QStringLiteral("System"));
  FRFont->SetSize(10);
  FRFont->SetColor(clBlack);
  // Attached only now, so that setting up the font asks for no repaint.
  FRFont->OnChange = [this](QObject* sender) { FontChanged(sender); };
  FTimer = new TTimer(this);
  FTimer->SetEnabled(false);
  FTimer->SetOnTimer([this](QObject* sender) { TimerTick(sender); });
  FTimer->SetInterval(FSpeed);
}

TRunString::~TRunString() {
  // The timer goes first: no step and no end event can follow.
  delete FTimer;
  delete FRFont;
}

void TRunString::SetLabelStyle(TRLabelStyle value) {
  if (FLabelStyle == value) return;
  FLabelStyle = value;
  FPictured = false;
  Invalidate();
}

void TRunString::SetDirection(TRDirection value) {
  if (FDirection == value) return;
  FDirection = value;
}

void TRunString::SetRText(const QString& value) {
  const QString text = CutText(value);
  if (FRText == text) return;
  FRText = text;
  FMeasured = false;
  FPictured = false;
  Invalidate();
}

void TRunString::SetSteps(std::int16_t value) {
  if (FSteps == value) return;
  FSteps = value;
  if (!Designing()) return;
  FStepToView = static_cast<std::int16_t>(FSteps / 2);
  Invalidate();
}

void TRunString::SetSpeed(std::int16_t value) {
  if (FSpeed == value) return;
  FSpeed = std::clamp<std::int16_t>(value, 1, 1000);
  // A running timer starts its countdown afresh when the interval really changes.
  FTimer->SetInterval(FSpeed);
}

void TRunString::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  FPictured = false;
  Invalidate();
}

void TRunString::SetRFont(TFont* value) { FRFont->Assign(*value); }

void TRunString::SetStepToView(std::int16_t value) {
  if (!Designing() || FStepToView == value || value < 0 || value > FSteps) return;
  FStepToView = value;
  Invalidate();
}

void TRunString::FontChanged(QObject* /*Sender*/) {
  FMeasured = false;
  FPictured = false;
  Invalidate();
}

void TRunString::Start(std::int16_t step) {
  if (FTimer->Enabled()) return;  // a pass runs
  if (step >= 0 && step <= FSteps) FCurrentStep = step;
  FTimer->SetEnabled(true);
}

void TRunString::TimerTick(QObject* /*Sender*/) {
  if (!FTimer->Enabled()) return;  // a tick that was already due when the pass ended
  if (FCurrentStep == 0) Fire(FOnBegin, this);
  FCurrentStep = static_cast<std::int16_t>(FCurrentStep + 1);
  // Painted now, straight onto the control's surface: the step is on screen before OnStep. Only
  // the text moves from one step to the next, so only where it stood and stands is painted.
  Repaint(StepArea());
  Fire(FOnStep, this);
  if (FCurrentStep < FSteps) return;
  FTimer->SetEnabled(false);
  Fire(FOnEnd, this);
  FCurrentStep = 0;
}

void TRunString::Paint() {
  // The control's surface is its window's off-screen backing store, which goes to the screen in one
  // copy once the paint is done: the whole picture is built there, and the screen never shows a
  // half-drawn band.
  TCanvas& surface = Canvas();
  surface.Font().Assign(*FRFont);
  MeasureText(surface);
  surface.Brush().Color = FColor;
  surface.Brush().Style = TBrushStyle::bsSolid;
  surface.FillRect(ClientRect());
  FCenterLeft = CenterOffset(FTextBoxWidth, Width());
  FCenterTop = CenterOffset(FTextBoxHeight, Height());

  const QPoint corner = TextBoxCorner(Designing() ? FStepToView : FCurrentStep);
  // The text drawn where it stands is the same, pixel for pixel, as its picture drawn over the
  // same background, shifted by whole pixels; the picture is copied instead.
  const TBitmap* picture = TextPicture(surface);
  FDrawnPicture = QRect(corner - FTextOrigin, FTextArea);
  if (picture != nullptr) {
    surface.Draw(FDrawnPicture.x(), FDrawnPicture.y(), *picture);
  } else {
    DrawLabelText(surface, std::int16_t(corner.x()), std::int16_t(corner.y()), FRText);
  }
}

QPoint TRunString::TextBoxCorner(std::int16_t step) const {
  // A pass of no steps has no fraction to show; it shows step 0, the text box just outside its
  // entry edge.
  const double fraction = FSteps != 0 ? double(step) / FSteps : 0.0;
  std::int16_t x = FCenterLeft;
  std::int16_t y = FCenterTop;
  switch (FDirection) {
    case rdRightToLeft:
      x = PathPosition(1 - fraction, FTextBoxWidth, Width());
      break;
    case rdLeftToRight:
      x = PathPosition(fraction, FTextBoxWidth, Width());
      break;
    case rdTopToBottom:  // moves upward, from the bottom edge to the top one
      y = PathPosition(1 - fraction, FTextBoxHeight, Height());
      break;
    case rdBottomToTop:  // moves downward, from the top edge to the bottom one
      y = PathPosition(fraction, FTextBoxHeight, Height());
      break;
    default:  // rdStatic and any other value: centred
      break;
  }
  return QPoint(x, y);
}

QRect TRunString::StepArea() const {
  if (!FMeasured || !FPictured || Designing()) return ClientRect();
  const QRect now(TextBoxCorner(FCurrentStep) - FTextOrigin, FDrawnPicture.size());
  return (FDrawnPicture | now) & ClientRect();
}

const TBitmap* TRunString::TextPicture(TCanvas& surface) {
  const std::array<QRgb, 4> colors{
      ColorToQColor(FColor).rgb(), ColorToQColor(FRFont->Color()).rgb(),
      ColorToQColor(clBtnHighlight).rgb(), ColorToQColor(clBtnShadow).rgb()};
  const qreal ratio = devicePixelRatioF();
  if (FPictured && colors == FPictureColors && ratio == FPictureRatio) {
    return FPicture ? &*FPicture : nullptr;
  }
  // Every layer's ink, the layers standing 0, Depth and 2 x Depth right of and below the box's
  // corner, and the box itself.
  const QRect ink = surface.TextInkBounds(FRText);
  QRect area(0, 0, FTextBoxWidth, FTextBoxHeight);
  for (int offset = 0; offset <= 2 * FDepth; offset += FDepth) {
    area |= ink.translated(offset, offset);
  }
  FTextOrigin = -area.topLeft();
  FTextArea = area.size();
  FPictureColors = colors;
  FPictureRatio = ratio;
  FPictured = true;
  const qreal devicePixels = qreal(area.width()) * area.height() * ratio * ratio;
  if (devicePixels > qreal(kLargestPicture)) {
    FPicture.reset();
    return nullptr;
  }
  FPicture.emplace(ratio);
  FPicture->SetWidth(area.width());
  FPicture->SetHeight(area.height());
  TCanvas& canvas = FPicture->Canvas();
  canvas.Brush().Color = FColor;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(QRect(0, 0, area.width(), area.height()));
  DrawLabelText(canvas, std::int16_t(FTextOrigin.x()), std::int16_t(FTextOrigin.y()), FRText);
  return &*FPicture;
}

void TRunString::MeasureText(TCanvas& surface) {
  // Measured again only after a change of the text or the font.
  if (!FMeasured) {
    FMeasuredWidth = surface.TextWidth(FRText);
    FMeasuredHeight = surface.TextHeight(FRText);
    FMeasured = true;
  }
  FTextBoxWidth = static_cast<std::int16_t>(FMeasuredWidth + 2 * FDepth);
  FTextBoxHeight = static_cast<std::int16_t>(FMeasuredHeight + 2 * FDepth);
}

void TRunString::DrawLabelText(TCanvas& surface, std::int16_t x, std::int16_t y,
                               const QString& text) {
  surface.Font().Assign(*FRFont);
  surface.Brush().Style = TBrushStyle::bsClear;  // no box behind the text
  TFont& font = surface.Font();
  switch (FLabelStyle) {
    case rlRaised:
      font.SetColor(clBtnHighlight);
      surface.TextOut(x, y, text);
      font.SetColor(clBtnShadow);
      surface.TextOut(x + 2 * FDepth, y + 2 * FDepth, text);
      break;
    case rlLowered:
      font.SetColor(clBtnShadow);
      surface.TextOut(x, y, text);
      font.SetColor(clBtnHighlight);
      surface.TextOut(x + 2 * FDepth, y + 2 * FDepth, text);
      break;
    default:  // rlNormal and any other value: the face alone
      break;
  }
  font.SetColor(FRFont->Color());
  surface.TextOut(x + FDepth, y + FDepth, text);
}
