/*
 * Turns the count into an override cursor, changed only when the count crosses between 0 and -1.
 */
#include "Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int gCount = 0;
bool gOwnedElsewhere = false;
}  // namespace

int ShowCursor(bool show) {
  const int before = gCount;
  gCount += show ? 1 : -1;
  if (gOwnedElsewhere) return gCount;
  // Going from -1 to -2 pushes no second blank cursor.
  if (before >= 0 && gCount < 0) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  if (before < 0 && gCount >= 0) QGuiApplication::restoreOverrideCursor();
  return gCount;
}

void SetPointerOwnedElsewhere(bool value) { gOwnedElsewhere = value; }

int CursorDisplayCount() { return gCount; }
