#include "bmp.h"

#include <cstdio>
#include <cstdlib>

namespace {

void put16(QByteArray& out, uint32_t v) {
  out.append(static_cast<char>(v & 0xff));
  out.append(static_cast<char>((v >> 8) & 0xff));
}

void put32(QByteArray& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

}  // namespace

QByteArray encodeBmp(const IndexedImage& image, int bitsPerPixel) {
  const int entries = 1 << bitsPerPixel;
  if ((bitsPerPixel != 4 && bitsPerPixel != 8) || image.palette.size() > entries) {
    std::fprintf(stderr, "resgen: cannot write %d colours at %d bits per pixel\n",
                 static_cast<int>(image.palette.size()), bitsPerPixel);
    std::abort();
  }
  const uint32_t rowBytes = ((image.width * bitsPerPixel + 31) / 32) * 4;  // rows end on 4 bytes
  const uint32_t imageBytes = rowBytes * image.height;
  const uint32_t dataOffset = 14 + 40 + 4 * entries;

  QByteArray out;
  out.reserve(dataOffset + imageBytes);
  // BITMAPFILEHEADER
  out.append("BM", 2);
  put32(out, dataOffset + imageBytes);
  put32(out, 0);  // reserved
  put32(out, dataOffset);
  // BITMAPINFOHEADER
  put32(out, 40);
  put32(out, image.width);
  put32(out, image.height);  // positive: rows stored bottom-up
  put16(out, 1);             // planes
  put16(out, bitsPerPixel);
  put32(out, 0);  // BI_RGB, no compression
  put32(out, imageBytes);
  put32(out, 2835);  // 72 dpi
  put32(out, 2835);
  put32(out, entries);  // colours used: the whole table
  put32(out, 0);        // all colours important
  // Colour table, stored blue, green, red, reserved.
  for (int i = 0; i < entries; ++i) {
    const QRgb c = i < image.palette.size() ? image.palette[i] : qRgb(0, 0, 0);
    out.append(static_cast<char>(qBlue(c)));
    out.append(static_cast<char>(qGreen(c)));
    out.append(static_cast<char>(qRed(c)));
    out.append('\0');
  }
  for (int y = image.height - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < image.width; ++x) {
      const uint8_t index = image.at(x, y);
      if (bitsPerPixel == 8) {
        row[x] = static_cast<char>(index);
      } else {
        // Two pixels a byte, the left one in the high nibble.
        const int shift = (x % 2 == 0) ? 4 : 0;
        row[x / 2] = static_cast<char>(static_cast<uint8_t>(row[x / 2]) | (index << shift));
      }
    }
    out.append(row);
  }
  return out;
}
