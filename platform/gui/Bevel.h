// The bevel: a windowless control that draws a sunken or raised box, frame or single edge line
// within its bounds and nothing else, so that it can enclose other controls as a group. It takes
// no mouse input: clicks go to whatever lies beneath it.
#pragma once

#include <QRect>

#include "Color.h"
#include "GraphicControl.h"

class TBevel : public TGraphicControl {
  Q_OBJECT
 public:
  enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine };
  Q_ENUM(TBevelShape)
  enum TBevelStyle { bsLowered, bsRaised };
  Q_ENUM(TBevelStyle)

 private:
  Q_PROPERTY(TBevelShape Shape READ Shape WRITE SetShape)
  Q_PROPERTY(TBevelStyle Style READ Style WRITE SetStyle)

 public:
  explicit TBevel(QWidget* parent = nullptr);

  TBevelShape Shape() const { return FShape; }
  void SetShape(TBevelShape value);
  TBevelStyle Style() const { return FStyle; }
  void SetStyle(TBevelStyle value);

 protected:
  // Lowered: the shadow colour on the side facing the light (top, left), the highlight colour on
  // the other; raised the other way round. Box: a one-pixel outline. Frame: an etched groove, the
  // outline drawn twice, one pixel apart. Lines: two pixels wide along one edge.
  void Paint() override;

 private:
  TBevelShape FShape = bsBox;
  TBevelStyle FStyle = bsLowered;
};

// The outline of rect, one pixel wide: its left and top edges in one colour, its right and bottom
// edges in the other.
void Frame3D(TCanvas& canvas, const QRect& rect, TColor topLeft, TColor bottomRight);
