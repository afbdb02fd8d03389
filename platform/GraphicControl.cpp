/*
 * Paints a control through a canvas that exists only while paintEvent runs. Repaint paints at once
 * and throws a paint error to its caller, while a paint from the event loop reports it.
 * FRepainting tells the two apart, and FPaintError carries the exception past Qt's event code,
 * which must not be unwound.
 */
#include "GraphicControl.h"

#include <utility>

#include "ErrorReport.h"

TGraphicControl::TGraphicControl(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
  // Windowless: the control paints into its parent's backing store.
  setAttribute(Qt::WA_NativeWindow, false);
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::SetBounds(int left, int top, int width, int height) {
  // A negative size becomes 0, so a width of -5 gives an empty control.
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
  if (Visible() == value) return;
  setVisible(value);
}

void TGraphicControl::Invalidate() { update(); }

void TGraphicControl::Repaint() {
  if (!isVisible()) return;
  FRepainting = true;
  repaint();
  FRepainting = false;
  // An error of a paint asked for here goes on to whoever asked for it.
  if (FPaintError) std::rethrow_exception(std::exchange(FPaintError, nullptr));
}

TCanvas& TGraphicControl::Canvas() {
  Q_ASSERT(FCanvas != nullptr);
  return *FCanvas;
}

void TGraphicControl::paintEvent(QPaintEvent*) {
  TCanvas canvas(this);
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
  // The canvas dies with this call, so Canvas() may be used only from within Paint.
  FCanvas = nullptr;
}
