// The windowless control base: a child widget without a native window of its own that paints on its
// parent's surface within its bounds. Parents show through wherever it does not paint, unless it is
// marked opaque.
#pragma once

#include <QColor>
#include <QWidget>
#include <exception>
#include <memory>

#include "Canvas.h"
#include "Component.h"

class WindowSurface;

class TGraphicControl : public QWidget, public TComponentState {
  Q_OBJECT
  Q_PROPERTY(int Left READ Left WRITE SetLeft)
  Q_PROPERTY(int Top READ Top WRITE SetTop)
  Q_PROPERTY(int Width READ Width WRITE SetWidth)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(QString Hint READ Hint WRITE SetHint)
 public:
  enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
  Q_ENUM(TAlign)

  explicit TGraphicControl(QWidget* parent = nullptr);
  ~TGraphicControl() override;

  int Left() const { return x(); }
  int Top() const { return y(); }
  int Width() const { return width(); }
  int Height() const { return height(); }
  void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
  void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
  void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
  void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
  virtual void SetBounds(int left, int top, int width, int height);
  QRect ClientRect() const { return QRect(0, 0, Width(), Height()); }

  bool Enabled() const { return isEnabled(); }
  void SetEnabled(bool value);
  // The control's own visibility, whether or not its form is shown yet: true from construction.
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  QString Hint() const { return toolTip(); }
  void SetHint(const QString& value) { setToolTip(value); }
  // Whether the hint shows when the mouse rests on the control: the parent's ShowHint property
  // while ParentShowHint is set (false when the parent has none), else the control's own. Writing
  // ShowHint clears ParentShowHint.
  bool ShowHint() const;
  void SetShowHint(bool value);
  bool ParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool value) { FParentShowHint = value; }

  // Keeps the control along one edge of its parent's client area, across its whole width or
  // height, or filling it, as the parent is resized. alNone leaves the bounds to the control.
  // Controls aligned to the same edge of one parent overlap.
  TAlign Align() const { return FAlign; }
  void SetAlign(TAlign value);

  // Asks for the control to be painted again soon.
  void Invalidate();
  // Paints the control now, when it is visible on a shown form; an error of that paint is raised
  // here.
  void Repaint() { Repaint(ClientRect()); }
  // The same for the part of the control in the area; the rest stays as it was painted last.
  void Repaint(const QRect& area);

  // Once the control stands in a window of its own over a ground of one colour that the X server
  // paints (in groundWidget, a sibling beneath all others): the control draws straight into that
  // window from then on, in a buffer of its own that goes to the X server, over the ground where it
  // does not paint all of its bounds, while no other control of its parent is in the way: one that
  // stands over what the control draws, or, for a control that lets what lies beneath show through,
  // one beneath it. Then the control is composed with the others in Qt's backing store as before.
  void UseOwnWindow(const QWidget* groundWidget, const QColor& ground);
  // The ground's colour changed.
  void SetGround(const QColor& ground);

 protected:
  // Draws the whole control on Canvas().
  virtual void Paint() = 0;
  // Whether every paint fills all of the control's bounds, so that nothing beneath shows through.
  virtual bool PaintsAllOfItsBounds() const { return false; }
  // The control's own surface, valid while Paint runs.
  TCanvas& Canvas();
  // Where a paint may put anything but the ground, in the control's coordinates.
  virtual QRect InkBounds() const { return ClientRect(); }
  // What InkBounds gives may have changed.
  void InkChanged();

  void paintEvent(QPaintEvent* event) override;
  // None while the control paints into its own window's buffer: Qt then leaves it out of the
  // backing store and asks it to paint itself.
  QPaintEngine* paintEngine() const override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void AlignToParent();
  void ApplyVisible();
  void PaintOn(TCanvas& canvas);
  // Where a widget may draw anything but the ground, in its parent's coordinates.
  static QRect InkOf(const QWidget* widget);
  bool SiblingInTheWay() const;
  void UpdateOwnWindowUse();

  bool FVisible = true;
  TAlign FAlign = alNone;
  bool FShowHint = false;
  bool FParentShowHint = true;
  TCanvas* FCanvas = nullptr;
  bool FRepainting = false;
  std::exception_ptr FPaintError;
  std::unique_ptr<WindowSurface> FOwnSurface;
  const QWidget* FGroundWidget = nullptr;
  QColor FGround;
  bool FOpaqueOfItsOwn = false;  // marked opaque by the control itself, not for its own window
};
