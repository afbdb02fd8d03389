/*
 * Answers geometry and pointer queries from the primary screen, or from one global override while
 * a ScreenOverride is in force.
 */
#include "Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

#include "DisplayState.h"

namespace {
std::optional<QRect> gOverride;
bool gPointerKnown = true;
}  // namespace

QRect ScreenRect() {
  if (gOverride) return *gOverride;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
}

int ScreenWidth() { return ScreenRect().width(); }

int ScreenHeight() { return ScreenRect().height(); }

bool GetCursorPos(QPoint& point) {
  // An override shifts only the origin; the cursor position is still the real one.
  point = QCursor::pos() - ScreenRect().topLeft();
  return gOverride ? gPointerKnown : PointerPositionKnown();
}

ScreenOverride::ScreenOverride(const QRect& geometry, bool pointerKnown) {
  gOverride = geometry;
  gPointerKnown = pointerKnown;
}

ScreenOverride::~ScreenOverride() {
  // Clears the override and does not bring back an earlier one, so overrides must not nest.
  gOverride.reset();
  gPointerKnown = true;
}
