/*
 * Keeps a show count and blanks the pointer while it is negative; only crossing zero touches Qt's
 * override cursor, so two hides need two shows.
 */
#include "Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
int gCount = 0;
}

int ShowCursor(bool show) {
  const int before = gCount;
  gCount += show ? 1 : -1;
  if (before >= 0 && gCount < 0) QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
  if (before < 0 && gCount >= 0) QGuiApplication::restoreOverrideCursor();
  return gCount;
}

int CursorDisplayCount() { return gCount; }
