#include "GraphicControl.h"

#include <QEvent>
#include <QPaintEvent>
#include <utility>

#include "ErrorReport.h"
#include "WindowSurface.h"

TGraphicControl::TGraphicControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Windowless: the control paints into its parent's backing store.
  setAttribute(Qt::WA_NativeWindow, false);
  ApplyVisible();
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
  const QRect bounds(left, top, qMax(0, width), qMax(0, height));
  if (geometry() == bounds) return;
  setGeometry(bounds);
}

void TGraphicControl::SetEnabled(bool value) {
  if (isEnabled() == value) return;
  setEnabled(value);
  Invalidate();
}

void TGraphicControl::SetVisible(bool value) {
  if (FVisible == value) return;
  FVisible = value;
  ApplyVisible();
}

void TGraphicControl::ApplyVisible() {
  // Without a parent a shown widget would become a window of its own; it shows once it has one.
  if (parentWidget() != nullptr || !FVisible) setVisible(FVisible);
}

bool TGraphicControl::ShowHint() const {
  if (!FParentShowHint) return FShowHint;
  return parentWidget() != nullptr && parentWidget()->property("ShowHint").toBool();
}

void TGraphicControl::SetShowHint(bool value) {
  FParentShowHint = false;
  FShowHint = value;
}

void TGraphicControl::SetAlign(TAlign value) {
  if (FAlign == value) return;
  FAlign = value;
  AlignToParent();
}

void TGraphicControl::AlignToParent() {
  QWidget* parent = parentWidget();
  if (FAlign == alNone || parent == nullptr) return;
  parent->installEventFilter(this);  // once: a second install replaces the first
  const QRect area = parent->rect();
  switch (FAlign) {
    case alTop:
      SetBounds(0, 0, area.width(), Height());
      break;
    case alBottom:
      SetBounds(0, area.height() - Height(), area.width(), Height());
      break;
    case alLeft:
      SetBounds(0, 0, Width(), area.height());
      break;
    case alRight:
      SetBounds(area.width() - Width(), 0, Width(), area.height());
      break;
    case alClient:
      SetBounds(0, 0, area.width(), area.height());
      break;
    case alNone:
      break;
  }
}

bool TGraphicControl::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ToolTip:
      if (!ShowHint()) return true;  // swallowed: no hint
      break;
    case QEvent::ParentAboutToChange:
      if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
      break;
    case QEvent::ParentChange:
      ApplyVisible();
      AlignToParent();
      break;
    case QEvent::WinIdChange:
      // A window made afresh needs a surface of its own again.
      if (FOwnSurface) {
        FOwnSurface = WindowSurface::For(this);
        UpdateOwnWindowUse();
      }
      break;
    case QEvent::Move:
    case QEvent::Resize:
      if (FOwnSurface) UpdateOwnWindowUse();
      break;
    default:
      break;
  }
  return QWidget::event(event);
}

bool TGraphicControl::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) AlignToParent();
  if (FOwnSurface && watched != parentWidget()) {
    switch (event->type()) {
      case QEvent::Move:
      case QEvent::Resize:
      case QEvent::Show:
      case QEvent::Hide:
      case QEvent::ZOrderChange:
        UpdateOwnWindowUse();
        break;
      default:
        break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TGraphicControl::Invalidate() { update(); }

void TGraphicControl::Repaint(const QRect& area) {
  if (!isVisible()) return;
  FRepainting = true;
  repaint(area);
  FRepainting = false;
  // An error of a paint asked for here goes on to whoever asked for it.
  if (FPaintError) std::rethrow_exception(std::exchange(FPaintError, nullptr));
}

TCanvas& TGraphicControl::Canvas() {
  Q_ASSERT(FCanvas != nullptr);
  return *FCanvas;
}

void TGraphicControl::UseOwnWindow(const QWidget* groundWidget, const QColor& ground) {
  FGroundWidget = groundWidget;
  FGround = ground;
  if (FOwnSurface || internalWinId() == 0) return;
  FOwnSurface = WindowSurface::For(this);
  if (!FOwnSurface || parentWidget() == nullptr) return;
  for (QWidget* sibling : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (sibling != this) sibling->installEventFilter(this);
  }
  UpdateOwnWindowUse();
}

void TGraphicControl::SetGround(const QColor& ground) {
  if (FGround == ground) return;
  FGround = ground;
  // What shows the ground through is painted again over the new one, in its own window or in the
  // backing store.
  if (!PaintsAllOfItsBounds()) update();
}

void TGraphicControl::InkChanged() {
  if (!FOwnSurface || parentWidget() == nullptr) return;
  UpdateOwnWindowUse();
  // The siblings' view of what is in their way changed too.
  for (QWidget* sibling : parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    auto* control = qobject_cast<TGraphicControl*>(sibling);
    if (control != nullptr && control != this && control->FOwnSurface) {
      control->UpdateOwnWindowUse();
    }
  }
}

QRect TGraphicControl::InkOf(const QWidget* widget) {
  const auto* control = qobject_cast<const TGraphicControl*>(widget);
  if (control == nullptr) return widget->geometry();
  return control->InkBounds().translated(control->pos()) & control->geometry();
}

bool TGraphicControl::SiblingInTheWay() const {
  const bool showsThrough = !PaintsAllOfItsBounds();
  const QRect ink = InkOf(this);
  // Siblings come in their stacking order, the topmost last.
  const QObjectList& siblings = parentWidget()->children();
  const qsizetype self = siblings.indexOf(this);
  for (qsizetype i = 0; i < siblings.size(); ++i) {
    const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
    if (sibling == nullptr || i == self || sibling == FGroundWidget || sibling->isWindow() ||
        sibling->isHidden()) {
      continue;
    }
    // One above that covers what the control draws, or one beneath that draws where the control
    // lets the ground show through.
    if (i > self ? sibling->geometry().intersects(ink)
                 : showsThrough && InkOf(sibling).intersects(geometry())) {
      return true;
    }
  }
  return false;
}

void TGraphicControl::UpdateOwnWindowUse() {
  const bool use = FOwnSurface && parentWidget() != nullptr && !SiblingInTheWay();
  if (testAttribute(Qt::WA_PaintOnScreen) == use) return;
  if (use) FOpaqueOfItsOwn = testAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_PaintOnScreen, use);
  // In its own window the control paints the ground itself: nothing beneath needs painting.
  setAttribute(Qt::WA_OpaquePaintEvent, use || FOpaqueOfItsOwn);
  update();
}

QPaintEngine* TGraphicControl::paintEngine() const {
  return testAttribute(Qt::WA_PaintOnScreen) ? nullptr : QWidget::paintEngine();
}

void TGraphicControl::paintEvent(QPaintEvent* event) {
  if (!FOwnSurface || !testAttribute(Qt::WA_PaintOnScreen)) {
    TCanvas canvas(this);
    PaintOn(canvas);
    return;
  }
  {
    TCanvas canvas(&FOwnSurface->Image());
    canvas.Painter().setClipRegion(event->region());
    FOwnSurface->BeginPaint(event->region());
    canvas.SetReplay(FOwnSurface.get());
    if (!PaintsAllOfItsBounds()) {
      canvas.Brush().Color = QColorToColor(FGround);
      canvas.Brush().Style = TBrushStyle::bsSolid;
      canvas.FillRect(ClientRect());
    }
    PaintOn(canvas);
  }
  FOwnSurface->EndPaint();
}

void TGraphicControl::PaintOn(TCanvas& canvas) {
  FCanvas = &canvas;
  try {
    Paint();
  } catch (const std::exception& error) {
    if (FRepainting) {
      FPaintError = std::current_exception();
    } else {
      ReportError(error);
    }
  }
  FCanvas = nullptr;
}
