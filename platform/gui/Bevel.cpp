/*
 * Paints the bevel with the canvas pen from two colours that the style picks and the shape places.
 * A setter asks for a repaint only when its value really changes.
 */
#include "Bevel.h"

TBevel::TBevel(QWidget* parent) : TGraphicControl(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  SetBounds(Left(), Top(), 50, 50);
}

void TBevel::SetShape(TBevelShape value) {
  if (FShape == value) return;
  FShape = value;
  Invalidate();
}

void TBevel::SetStyle(TBevelStyle value) {
  if (FStyle == value) return;
  FStyle = value;
  Invalidate();
}

void TBevel::Paint() {
  TCanvas& canvas = Canvas();
  const TColor first = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
  const TColor second = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
  const QRect area = ClientRect();
  const int w = area.width();
  const int h = area.height();
  // Two parallel lines one pixel apart, the first colour on the upper or the left one.
  const auto lines = [&](QPoint from, QPoint to, QPoint step) {
    canvas.Pen().Color = first;
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    canvas.Pen().Color = second;
    canvas.MoveTo(from.x() + step.x(), from.y() + step.y());
    canvas.LineTo(to.x() + step.x(), to.y() + step.y());
  };
  switch (FShape) {
    case bsBox:
      Frame3D(canvas, area, first, second);
      break;
    case bsFrame:
      // In a 50 by 50 area this outline spans 1 to 49 and the next 0 to 48; the later one wins
      // where they cross.
      Frame3D(canvas, area.adjusted(1, 1, 0, 0), second, second);
      Frame3D(canvas, area.adjusted(0, 0, -1, -1), first, first);
      break;
    case bsTopLine:
      lines({0, 0}, {w, 0}, {0, 1});
      break;
    case bsBottomLine:
      // With h = 50 the two lines lie at y = 48 and 49, the last rows inside.
      lines({0, h - 2}, {w, h - 2}, {0, 1});
      break;
    case bsLeftLine:
      lines({0, 0}, {0, h}, {1, 0});
      break;
    case bsRightLine:
      lines({w - 2, 0}, {w - 2, h}, {1, 0});
      break;
  }
}

void Frame3D(TCanvas& canvas, const QRect& rect, TColor topLeft, TColor bottomRight) {
  canvas.Pen().Color = topLeft;
  canvas.MoveTo(rect.left(), rect.bottom());
  canvas.LineTo(rect.left(), rect.top());
  canvas.LineTo(rect.right(), rect.top());
  canvas.Pen().Color = bottomRight;
  canvas.LineTo(rect.right(), rect.bottom());
  // Ends one pixel beyond the bottom left corner, where the first stroke began.
  canvas.LineTo(rect.left() - 1, rect.bottom());
}
