/*
 * Loads the strip of images, turns its background colour transparent and cuts single images out on
 * request.
 */
#include "ButtonGlyph.h"

#include "Exceptions.h"
#include "PictureFile.h"

void TButtonGlyph::SetPath(const QString& path) {
  QImage bitmap;
  if (!path.isEmpty()) {
    bitmap = ReadPictureFile(path);
    if (bitmap.isNull()) throw Exception(QStringLiteral("Cannot read the picture %1").arg(path));
    bitmap = bitmap.convertToFormat(QImage::Format_ARGB32);
    // Read before the loop, which clears this pixel too.
    const QRgb transparent = bitmap.pixel(0, bitmap.height() - 1);
    for (int y = 0; y < bitmap.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
      for (int x = 0; x < bitmap.width(); ++x) {
        if (line[x] == transparent) line[x] = 0;
      }
    }
  }
  // Reached only when loading succeeded, so a failure keeps the old picture.
  FPath = path;
  FBitmap = bitmap;
}

// Width 50 with three images gives 16 each; the last two columns go unused.
QSize TButtonGlyph::Size() const { return QSize(FBitmap.width() / FCount, FBitmap.height()); }

QImage TButtonGlyph::Image(bool enabled) const {
  const QSize size = Size();
  const int index = !enabled && FCount > 1 ? 1 : 0;
  return FBitmap.copy(QRect(QPoint(index * size.width(), 0), size));
}
