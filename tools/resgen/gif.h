// GIF89a animation writer with its own LZW encoder.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

#include "indexed.h"

// LZW-compresses palette indices as GIF image data expects: codes packed least significant bit
// first, a clear code first, code width growing from minCodeSize + 1 up to 12 bits, a clear code
// whenever the 4096-entry table is full, and the end-of-information code last. Returns the raw
// code stream (without the minimum code size byte or sub-block framing).
QByteArray lzwEncode(const std::vector<uint8_t>& indices, int minCodeSize);

// Writes an animation in which every frame covers the whole logical screen and carries its own
// 256-entry colour table; there is no global colour table, no looping extension and no comment.
// Each frame is preceded by a graphic control extension with the given delay (hundredths of a
// second), disposal "leave in place" and no transparent colour.
QByteArray encodeGifAnimation(const std::vector<IndexedImage>& frames, int delayCentiseconds);
