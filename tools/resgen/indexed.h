// A palette image: the form both encoders take their input in.
#pragma once

#include <QList>
#include <QRgb>
#include <cstdint>
#include <vector>

struct IndexedImage {
  int width = 0;
  int height = 0;
  QList<QRgb> palette;          // at most 256 opaque colours
  std::vector<uint8_t> pixels;  // row-major, top row first, one palette index each

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
