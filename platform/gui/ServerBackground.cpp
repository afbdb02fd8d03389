#include "ServerBackground.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include "GraphicControl.h"
#include "WindowBackground.h"
#include "X11Connection.h"

namespace {

// Gives the widget a window of its own through which input passes to the window beneath.
void MoveIntoInputTransparentWindow(QWidget* widget) {
  widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setAttribute(Qt::WA_NativeWindow);
  widget->winId();
  widget->windowHandle()->setFlag(Qt::WindowTransparentForInput);
}

}  // namespace

bool ServerBackground::Available() { return X11Connection() != nullptr; }

void ServerBackground::Attach(QWidget* form, const QColor& color) {
  if (Attached()) return;
  FForm = form;
  FColor = color;
  const QList<QWidget*> controls = form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  // Qt fills nothing of the form itself; what it paints is PaintGroundBeneathControls.
  form->setAttribute(Qt::WA_NoSystemBackground);
  form->setAttribute(Qt::WA_OpaquePaintEvent);
  form->winId();
  // Qt neither paints nor sends the backdrop: its window shows what the X server fills it with.
  auto* backdrop = new QWidget(form);
  backdrop->setGeometry(form->rect());
  backdrop->setUpdatesEnabled(false);
  MoveIntoInputTransparentWindow(backdrop);
  backdrop->lower();
  backdrop->show();
  for (QWidget* control : controls) {
    if (control->isWindow()) continue;
    MoveIntoInputTransparentWindow(control);
    if (auto* graphic = qobject_cast<TGraphicControl*>(control)) {
      graphic->UseOwnWindow(backdrop, FColor);
    }
  }
  FBackdrop = backdrop;
  form->installEventFilter(this);
  SetWindowBackground(backdrop->winId(), FColor);
}

void ServerBackground::SetColor(const QColor& color) {
  if (FColor == color) return;
  FColor = color;
  if (!Attached()) return;
  SetWindowBackground(FBackdrop->winId(), FColor);
  for (QWidget* control : FForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (auto* graphic = qobject_cast<TGraphicControl*>(control)) graphic->SetGround(FColor);
  }
}

bool ServerBackground::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FForm && FBackdrop) {
    if (event->type() == QEvent::Resize) {
      FBackdrop->setGeometry(FForm->rect());
    } else if (event->type() == QEvent::Paint) {
      PaintGroundBeneathControls(static_cast<QPaintEvent*>(event)->region());
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

void ServerBackground::PaintGroundBeneathControls(const QRegion& region) {
  // Controls that do not paint all of their bounds show the form's colour there.
  QRegion ground;
  for (const QWidget* control : FForm->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (control != FBackdrop && control->isVisible()) ground += control->geometry();
  }
  ground &= region;
  if (ground.isEmpty()) return;
  QPainter painter(FForm);
  for (const QRect& rect : ground) painter.fillRect(rect, FColor);
}
