// The running label: a windowless control that moves one line of text across its rectangle, over a
// solid background, one step per tick of a timer of its own. A pass takes the text box from just
// outside one edge to just outside the opposite one in Steps steps, one every Speed milliseconds,
// then stops and fires OnEnd. In design mode it never moves and shows the text at StepToView.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

#include "platform/core/Events.h"
#include "platform/core/Timer.h"
#include "platform/gfx/Canvas.h"
#include "platform/gfx/Color.h"
#include "platform/gfx/Font.h"
#include "platform/gui/GraphicControl.h"

// All state and behaviour of the running label.
class TRunString : public TGraphicControl {
  Q_OBJECT
 public:
  enum TRLabelStyle : std::uint8_t { rlNormal = 0, rlRaised = 1, rlLowered = 2 };
  Q_ENUM(TRLabelStyle)
  enum TRDirection : std::uint8_t {
    rdStatic = 0,
    rdRightToLeft = 1,
    rdLeftToRight = 2,
    rdTopToBottom = 3,
    rdBottomToTop = 4,
  };
  Q_ENUM(TRDirection)

 private:
  Q_PROPERTY(TRLabelStyle LabelStyle READ LabelStyle WRITE SetLabelStyle)
  Q_PROPERTY(std::int16_t Steps READ Steps WRITE SetSteps)
  Q_PROPERTY(std::int16_t Speed READ Speed WRITE SetSpeed)
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(TFont* RFont READ RFont WRITE SetRFont)

 public:
  explicit TRunString(QWidget* owner = nullptr);
  ~TRunString() override;

  TRLabelStyle LabelStyle() const { return FLabelStyle; }
  void SetLabelStyle(TRLabelStyle value);
  TRDirection Direction() const { return FDirection; }
  // Shows from the next paint on; asks for no repaint.
  void SetDirection(TRDirection value);
  const QString& RText() const { return FRText; }
  // At most 255 characters; a longer text is cut.
  void SetRText(const QString& value);
  std::int16_t Steps() const { return FSteps; }
  // Outside design mode only stores the value: a running pass ends at its next step once
  // CurrentStep is at or beyond it. In design mode also shows the middle step.
  virtual void SetSteps(std::int16_t value);
  std::int16_t Speed() const { return FSpeed; }
  // Milliseconds between two steps, brought within 1..1000.
  void SetSpeed(std::int16_t value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFont* RFont() const { return FRFont; }
  // Copies every attribute of value into the label's own font.
  void SetRFont(TFont* value);
  std::int16_t StepToView() const { return FStepToView; }
  // Only in design mode, and only a step within 0..Steps.
  void SetStepToView(std::int16_t value);
  const TNotifyEvent& OnBegin() const { return FOnBegin; }
  void SetOnBegin(TNotifyEvent value) { FOnBegin = std::move(value); }
  const TNotifyEvent& OnStep() const { return FOnStep; }
  void SetOnStep(TNotifyEvent value) { FOnStep = std::move(value); }
  const TNotifyEvent& OnEnd() const { return FOnEnd; }
  void SetOnEnd(TNotifyEvent value) { FOnEnd = std::move(value); }

  const TTimer& Timer() const { return *FTimer; }
  std::int16_t Depth() const { return FDepth; }
  std::int16_t CurrentStep() const { return FCurrentStep; }
  // The measures of the last paint.
  std::int16_t TextBoxWidth() const { return FTextBoxWidth; }
  std::int16_t TextBoxHeight() const { return FTextBoxHeight; }
  std::int16_t CenterLeft() const { return FCenterLeft; }
  std::int16_t CenterTop() const { return FCenterTop; }

  // Starts a pass at step (kept at the current count when outside 0..Steps); the first step
  // follows one Speed interval later. Ignored while a pass runs.
  void Start(std::int16_t step);
  // One step of a pass: the timer's tick handler.
  void TimerTick(QObject* Sender);
  // The text with its relief layers, its text box's top-left corner at (x, y).
  void DrawLabelText(TCanvas& surface, std::int16_t x, std::int16_t y, const QString& text);

 protected:
  void Paint() override;
  bool PaintsAllOfItsBounds() const override { return true; }

 private:
  void FontChanged(QObject* Sender);
  // Sets TextBoxWidth and TextBoxHeight from the width and height of RText in RFont.
  void MeasureText(TCanvas& surface);
  // The text with its relief layers over the background, as DrawLabelText draws it with the text
  // box's corner at FTextOrigin, in a picture kept until the text, the font, a colour or the
  // style change. Nothing when that picture would be larger than kLargestPicture: the text is then
  // drawn where it stands at every paint, clipped to the control, so that memory stays bounded
  // whatever the font's size.
  const TBitmap* TextPicture(TCanvas& surface);
  // Where the text box's top-left corner stands at the step.
  QPoint TextBoxCorner(std::int16_t step) const;
  // What a step changes on the control: where the text's picture stood and where it stands now;
  // the whole control while the text is not yet measured and pictured as it stands.
  QRect StepArea() const;

  TRLabelStyle FLabelStyle;
  TRDirection FDirection;
  QString FRText;
  std::int16_t FSteps;
  std::int16_t FSpeed = 200;  // the timer takes its interval from it
  TTimer* FTimer = nullptr;
  TColor FColor;
  TFont* FRFont = nullptr;
  std::int16_t FDepth;
  std::int16_t FStepToView;
  TNotifyEvent FOnBegin;
  TNotifyEvent FOnStep;
  TNotifyEvent FOnEnd;
  std::int16_t FCurrentStep;
  std::int16_t FTextBoxWidth = 0;
  std::int16_t FTextBoxHeight = 0;
  std::int16_t FCenterLeft = 0;
  std::int16_t FCenterTop = 0;
  // RText's width and height in RFont, while FMeasured says they are up to date.
  bool FMeasured = false;
  int FMeasuredWidth = 0;
  int FMeasuredHeight = 0;
  // The picture of the text, while FPictured says it is up to date, with the colours and the pixel
  // ratio it was drawn in; FTextArea is the size of what the text inks, pictured or not.
  bool FPictured = false;
  std::optional<TBitmap> FPicture;
  QPoint FTextOrigin;
  QSize FTextArea;
  std::array<QRgb, 4> FPictureColors{};
  qreal FPictureRatio = 0;
  // Where the last paint put the text's picture.
  QRect FDrawnPicture;
};

// The running label as stored forms use it: it adds nothing and publishes the settings.
class TRunLabel : public TRunString {
  Q_OBJECT
  Q_PROPERTY(TGraphicControl::TAlign Align READ Align WRITE SetAlign)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(bool ParentShowHint READ ParentShowHint WRITE SetParentShowHint)
  Q_PROPERTY(bool ShowHint READ ShowHint WRITE SetShowHint)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(TRunString::TRDirection Direction READ Direction WRITE SetDirection)
  Q_PROPERTY(QString RText READ RText WRITE SetRText)
  Q_PROPERTY(std::int16_t StepToView READ StepToView WRITE SetStepToView)
  Q_PROPERTY(TNotifyEvent OnBegin READ OnBegin WRITE SetOnBegin)
  Q_PROPERTY(TNotifyEvent OnStep READ OnStep WRITE SetOnStep)
  Q_PROPERTY(TNotifyEvent OnEnd READ OnEnd WRITE SetOnEnd)
 public:
  using TRunString::TRunString;
};
