/*
 * Draws a caption over an offset copy of itself and turns Qt's enter, leave and hide events into
 * paired notifications. Both drawings go through the base class's DrawCaption, and FMouseInControl
 * ties each leave notification to an entry before it.
 */
#include "RxLabel.h"

#include <QEnterEvent>
#include <QGuiApplication>

#include "ErrorReport.h"

TRxLabel::TRxLabel(QWidget* parent) : TLabel(parent) {}

void TRxLabel::SetShadowColor(TColor value) {
  if (FShadowColor == value) return;
  FShadowColor = value;
  Invalidate();
}

void TRxLabel::SetShadowPos(TShadowPosition value) {
  if (FShadowPos == value) return;
  FShadowPos = value;
  Invalidate();
}

void TRxLabel::SetShadowSize(int value) {
  if (FShadowSize == value || value < 0) return;
  FShadowSize = value;
  Invalidate();
}

void TRxLabel::Paint() {
  if (FShadowSize == 0) {
    TLabel::Paint();
    return;
  }
  if (!Transparent()) {
    Canvas().Brush().Color = Color();
    Canvas().FillRect(ClientRect());
  }
  const int size = FShadowSize;
  const bool left = FShadowPos == spLeftTop || FShadowPos == spLeftBottom;
  const bool top = FShadowPos == spLeftTop || FShadowPos == spRightTop;
  // With size 2 and spLeftTop, a 100 by 20 label gives the caption 98 by 18 pixels at (2, 2) and
  // the shadow the same size at (0, 0).
  const QRect caption =
      ClientRect().adjusted(left ? size : 0, top ? size : 0, left ? 0 : -size, top ? 0 : -size);
  DrawCaption(caption.translated(left ? -size : size, top ? -size : size), FShadowColor);
  // Drawn last, so that the caption covers the shadow where they overlap.
  DrawCaption(caption, Enabled() ? Font()->Color() : clGrayText);
}

void TRxLabel::enterEvent(QEnterEvent* event) {
  MouseEnter();
  TLabel::enterEvent(event);
}

void TRxLabel::leaveEvent(QEvent* event) {
  MouseLeave();
  TLabel::leaveEvent(event);
}

void TRxLabel::hideEvent(QHideEvent* event) {
  MouseLeave();
  TLabel::hideEvent(event);
}

void TRxLabel::MouseEnter() {
  if (FMouseInControl || !Enabled() ||
      QGuiApplication::applicationState() != Qt::ApplicationActive) {
    return;
  }
  // Set before the handler runs, so that a handler hiding the label still brings on the leave
  // notification.
  FMouseInControl = true;
  // A copy, since the handler may replace itself.
  if (const TNotifyEvent handler = FOnMouseEnter) CallGuarded([&] { handler(this); });
}

void TRxLabel::MouseLeave() {
  if (!FMouseInControl) return;
  FMouseInControl = false;
  if (const TNotifyEvent handler = FOnMouseLeave) CallGuarded([&] { handler(this); });
}
