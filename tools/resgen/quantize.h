// Reduction of true-colour drawings to palette images.
#pragma once

#include <QImage>
#include <QList>

#include "indexed.h"

// Maps every pixel to its entry in a fixed palette. The drawing must use palette colours only
// (pixel-art glyphs drawn without antialiasing); any other colour is a drawing error and aborts.
IndexedImage mapToPalette(const QImage& image, const QList<QRgb>& palette);

// Variance-driven median cut: splits the colour box with the largest squared error until there
// are maxColors boxes, then maps each pixel to the nearest box mean. Images with no more than
// maxColors distinct colours keep them exactly. Alpha is ignored.
IndexedImage quantizeMedianCut(const QImage& image, int maxColors);
