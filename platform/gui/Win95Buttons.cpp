/*
 * Draws push buttons by hand and turns Qt mouse events into press, release and click handlers. The
 * setters store a value and invalidate, and Paint later draws from that state: face, edges,
 * contents, focus rectangle, dog-ear, each over the ones before. A left press starts tracking,
 * moves switch the sunken look while it lasts, and the release ends it and decides the click.
 * Handlers run through CallGuarded, after the button has updated its own state. TWin95Button adds
 * only the handling of focus.
 */
#include "Win95Buttons.h"

#include <QMouseEvent>
#include <optional>

#include "Bevel.h"
#include "ErrorReport.h"
#include "Text.h"

namespace {

std::optional<TMouseButton> ButtonOf(const QMouseEvent& event) {
  switch (event.button()) {
    case Qt::LeftButton:
      return TMouseButton::mbLeft;
    case Qt::RightButton:
      return TMouseButton::mbRight;
    case Qt::MiddleButton:
      return TMouseButton::mbMiddle;
    default:
      // Further buttons, such as the side buttons of a mouse, have no TMouseButton value; the
      // callers ignore their events.
      return std::nullopt;
  }
}

// The modifier keys, and the mouse buttons held after the event.
TShiftState ShiftOf(const QMouseEvent& event) {
  TShiftState shift = 0;
  const Qt::KeyboardModifiers keys = event.modifiers();
  if (keys & Qt::ShiftModifier) shift |= ssShift;
  if (keys & Qt::AltModifier) shift |= ssAlt;
  if (keys & Qt::ControlModifier) shift |= ssCtrl;
  const Qt::MouseButtons buttons = event.buttons();
  if (buttons & Qt::LeftButton) shift |= ssLeft;
  if (buttons & Qt::RightButton) shift |= ssRight;
  if (buttons & Qt::MiddleButton) shift |= ssMiddle;
  return shift;
}

void FireMouseEvent(const TMouseEvent& handler, QObject* sender, TMouseButton button,
                    const QMouseEvent& event) {
  if (!handler) return;
  const QPoint at = event.position().toPoint();
  CallGuarded([&] { handler(sender, button, ShiftOf(event), at.x(), at.y()); });
}

}  // namespace

TWin95SpeedButton::TWin95SpeedButton(QWidget* parent)
    : TGraphicControl(parent), FFont(new TFont(this)) {
  FFont->setObjectName(QStringLiteral("Font"));
  FFont->OnChange = [this](QObject*) { Invalidate(); };
  // Qt need not clear what lies beneath, which holds only as long as Paint fills the whole client
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);
  SetBounds(Left(), Top(), 75, 25);
}

void TWin95SpeedButton::SetCaption(const QString& value) {
  // Cutting comes before the comparison, so that setting the same overlong caption again does not
  // repaint.
  const QString caption = CutText(value);
  if (FCaption == caption) return;
  FCaption = caption;
  Invalidate();
}

void TWin95SpeedButton::SetDogEar(bool value) {
  if (FDogEar == value) return;
  FDogEar = value;
  Invalidate();
}

void TWin95SpeedButton::SetDogEarColor(TColor value) {
  // No comparison: every write shows, even of the colour the dog-ear already has.
  FDogEarColor = value;
  Invalidate();
}

void TWin95SpeedButton::SetDogEarSize(int value) {
  if (FDogEarSize == value) return;
  FDogEarSize = value;
  Invalidate();
}

void TWin95SpeedButton::SetGlyph(const QString& value) {
  if (FGlyph.Path() == value) return;
  FGlyph.SetPath(value);
  Invalidate();
}

void TWin95SpeedButton::SetNumGlyphs(int value) {
  if (FGlyph.Count() == value) return;
  FGlyph.SetCount(value);
  Invalidate();
}

void TWin95SpeedButton::SetSpacing(int value) {
  if (FSpacing == value) return;
  FSpacing = value;
  Invalidate();
}

void TWin95SpeedButton::SetDown(bool value) {
  if (FDown == value) return;
  FDown = value;
  Invalidate();
}

void TWin95SpeedButton::mousePressEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = ButtonOf(*event);
  if (!button) return;
  // Only the left button sinks the face and starts tracking; the others just reach the handler.
  if (*button == TMouseButton::mbLeft) {
    FTracking = true;
    SetDown(true);
  }
  FireMouseEvent(FOnMouseDown, this, *button, *event);
}

void TWin95SpeedButton::mouseMoveEvent(QMouseEvent* event) {
  // Qt keeps sending moves to the pressed widget while a button is held, even from outside it.
  // Dragging off therefore raises the button, and dragging back sinks it again.
  if (FTracking) SetDown(rect().contains(event->position().toPoint()));
}

void TWin95SpeedButton::mouseReleaseEvent(QMouseEvent* event) {
  const std::optional<TMouseButton> button = ButtonOf(*event);
  if (!button) return;
  bool clicked = false;
  if (*button == TMouseButton::mbLeft) {
    // The click is settled before FTracking is cleared, since it needs a press that began on this
    // button as well as a release inside it.
    clicked = FTracking && rect().contains(event->position().toPoint());
    FTracking = false;
    SetDown(false);
  }
  FireMouseEvent(FOnMouseUp, this, *button, *event);
  // The click comes last: by then the button is raised again and OnMouseUp has run.
  if (clicked && FOnClick) CallGuarded([this] { FOnClick(this); });
}

void TWin95SpeedButton::focusInEvent(QFocusEvent*) { Invalidate(); }

void TWin95SpeedButton::focusOutEvent(QFocusEvent*) { Invalidate(); }

void TWin95SpeedButton::Paint() {
  TCanvas& canvas = Canvas();
  canvas.Brush().Color = clBtnFace;
  canvas.FillRect(ClientRect());
  DrawEdges(canvas);
  // At the default 75 by 25 the face is 71 by 21 pixels, starting at (2, 2).
  const QRect face = ClientRect().adjusted(BorderWidth, BorderWidth, -BorderWidth, -BorderWidth);
  // A pressed button's picture and caption move down and right by one pixel.
  DrawContents(canvas, FDown ? face.translated(1, 1) : face);
  // The focus rectangle and the dog-ear take the unshifted face, so they stay put while the button
  // is pressed.
  if (hasFocus()) DrawFocusRect(canvas, face);
  if (FDogEar) DrawDogEar(canvas, face);
}

void TWin95SpeedButton::DrawEdges(TCanvas& canvas) const {
  const QRect outer = ClientRect();
  const QRect inner = outer.adjusted(1, 1, -1, -1);
  if (FDown) {
    Frame3D(canvas, outer, clWindowFrame, clBtnHighlight);
    Frame3D(canvas, inner, clBtnShadow, clBtnFace);
  } else {
    Frame3D(canvas, outer, clBtnHighlight, clWindowFrame);
    Frame3D(canvas, inner, clBtnFace, clBtnShadow);
  }
}

void TWin95SpeedButton::DrawContents(TCanvas& canvas, const QRect& face) const {
  // The canvas gets its font afresh at each paint, so the grey of a disabled button never reaches
  // FFont.
  canvas.Font().Assign(*FFont);
  if (!Enabled()) canvas.Font().SetColor(clGrayText);
  canvas.Brush().Style = TBrushStyle::bsClear;
  const QSize glyph = FGlyph.Empty() ? QSize(0, 0) : FGlyph.Size();
  const int textWidth = FCaption.isEmpty() ? 0 : canvas.TextWidth(FCaption);
  // The spacing counts only when there is both a picture and a caption; either one alone is
  // centred by itself.
  const int gap = glyph.isEmpty() || FCaption.isEmpty() ? 0 : FSpacing;
  // For a face 71 wide starting at 2, a picture of 16, a gap of 4 and a caption of 31, x is 2 +
  // (71 - 51) / 2 = 12, and the caption starts at 32.
  int x = face.left() + (face.width() - glyph.width() - gap - textWidth) / 2;
  QPainter& painter = canvas.Painter();
  painter.save();
  // Contents larger than the rectangle are cut at its sides; the restore below lifts the clip for
  // what Paint draws next.
  painter.setClipRect(face);
  if (!glyph.isEmpty()) {
    painter.drawImage(QPoint(x, face.top() + (face.height() - glyph.height()) / 2),
                      FGlyph.Image(Enabled()));
    x += glyph.width() + gap;
  }
  canvas.TextOut(x, face.top() + (face.height() - canvas.TextHeight(FCaption)) / 2, FCaption);
  painter.restore();
}

void TWin95SpeedButton::DrawFocusRect(TCanvas& canvas, const QRect& face) const {
  // Every other pixel along the outline, one pixel inside the face.
  const QRect outline = face.adjusted(1, 1, -1, -1);
  for (int x = outline.left(); x <= outline.right(); x += 2) {
    canvas.SetPixel(x, outline.top(), clBtnText);
    canvas.SetPixel(x, outline.bottom(), clBtnText);
  }
  for (int y = outline.top(); y <= outline.bottom(); y += 2) {
    canvas.SetPixel(outline.left(), y, clBtnText);
    canvas.SetPixel(outline.right(), y, clBtnText);
  }
}

void TWin95SpeedButton::DrawDogEar(TCanvas& canvas, const QRect& face) const {
  // The right angle sits in the face's bottom-right corner; each row up is one pixel shorter.
  const int legs = qMin(2 * FDogEarSize, qMin(face.width(), face.height()));
  canvas.Pen().Color = FDogEarColor;
  for (int row = 0; row < legs; ++row) {
    const int y = face.bottom() - row;
    canvas.MoveTo(face.right() - (legs - 1 - row), y);
    canvas.LineTo(face.right() + 1, y);
  }
}

TWin95Button::TWin95Button(QWidget* parent) : TWin95SpeedButton(parent) {
  // Must agree with the initial FTabStop of true, because SetTabStop returns early when the value
  // does not change.
  setFocusPolicy(Qt::TabFocus);
}

void TWin95Button::SetTabStop(bool value) {
  if (FTabStop == value) return;
  FTabStop = value;
  setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TWin95Button::mousePressEvent(QMouseEvent* event) {
  // Neither focus policy used here takes focus on a click, so it is set explicitly, and before the
  // base class runs the OnMouseDown handler.
  if (event->button() == Qt::LeftButton) setFocus(Qt::MouseFocusReason);
  TWin95SpeedButton::mousePressEvent(event);
}
