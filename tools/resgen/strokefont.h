// A small geometric sans drawn from strokes, so that lettering looks the same on every machine
// whatever fonts are installed. It knows only the letters the pictures use.
#pragma once

#include <QPainterPath>
#include <QString>

struct StrokeFontMetrics {
  double capHeight = 1.0;  // height of L and of the ascender of d
  double xHeight = 0.68;
  double stroke = 0.15;   // stem thickness
  double spacing = 0.11;  // gap between neighbouring letters
};

// The outline of text set on a baseline at y = 0 starting at x = 0 (y grows downwards, so
// letters occupy negative y). Supported characters: "L", "a", "d", "i", "m", "n", "r", "u".
QPainterPath strokeText(const QString& text, const StrokeFontMetrics& metrics);
