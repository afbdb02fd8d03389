/*
 * Derives screen size and cursor position from one rectangle: the override while one is set, else
 * the primary screen, else 640 by 480.
 */
#include "Screen.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

namespace {
std::optional<QRect> gOverride;
}

QRect ScreenRect() {
  if (gOverride) return *gOverride;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
}

int ScreenWidth() { return ScreenRect().width(); }

int ScreenHeight() { return ScreenRect().height(); }

// Relative to the screen's corner: a cursor at 2000,50 on a screen starting at 1920,0 gives 80,50.
QPoint GetCursorPos() { return QCursor::pos() - ScreenRect().topLeft(); }

ScreenOverride::ScreenOverride(const QRect& geometry) { gOverride = geometry; }

ScreenOverride::~ScreenOverride() { gOverride.reset(); }
