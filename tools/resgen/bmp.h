// Windows BMP writer for palette images. QImage writes neither 4-bit files nor a palette padded
// to a fixed size, so the file is put together here.
#pragma once

#include <QByteArray>

#include "indexed.h"

// Encodes an uncompressed bottom-up BMP (BITMAPINFOHEADER) with 4 or 8 bits per pixel and a
// colour table of exactly 16 or 256 entries; unused entries are black.
QByteArray encodeBmp(const IndexedImage& image, int bitsPerPixel);
