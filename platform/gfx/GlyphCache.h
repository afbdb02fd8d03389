// Pictures of large glyphs. Qt keeps glyphs up to 64 device pixels in a cache of its own and fills
// larger ones from their outlines at every draw, which a large clock pays for each second. This
// cache fills each glyph once where the text puts it, the way the painter does, into a picture of
// its coverage, and composes the text from those pictures: the coverage is the painter's own and
// its blending the painter's, so the pixels are those the painter draws. The outline's rounding to
// the rasteriser's grid depends on where it lies, so a picture serves its glyph at its own place
// only, which is where a clock's digits come back to.
#pragma once

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRawFont>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <QtGlobal>

class GlyphCache {
 public:
  // Draws the text as painter.drawText(baseline, text) does, in the painter's font and pen, from
  // the pictures, and returns true; returns false having drawn nothing where they could differ
  // from what the painter draws: glyphs Qt caches itself, any painter state but a plain opaque
  // pen on a raster device at a whole scale, text that is shaped, decorated or not plain ASCII,
  // glyphs whose pixels meet, and glyphs too large to keep.
  bool DrawText(QPainter& painter, const QPoint& baseline, const QString& text);

 private:
  // A glyph at one place on the device, in 64ths of a device pixel.
  struct Key {
    quint32 glyph;
    qint64 x;
    qint64 y;
    friend bool operator==(const Key&, const Key&) = default;
    friend size_t qHash(const Key& key, size_t seed = 0) {
      return qHashMulti(seed, key.glyph, key.x, key.y);
    }
  };
  // Whether the painter would draw the text from outlines that the pictures reproduce.
  static bool Suits(const QPainter& painter, const QString& text);
  // Starts afresh for another font or device transform, or when the pictures grew too many.
  void Use(const QFont& font, const QTransform& device);
  // The glyphs of the text and their positions from its origin; false when the text is shaped.
  bool Lay(const QString& text);
  // The device pixels the glyph's outline can reach when its origin is at the position; none for a
  // glyph without an outline.
  QRect Footprint(quint32 glyph, const QPointF& position);
  // Fills the glyph of the character at the position, in the text's coordinates, into a picture of
  // its coverage over its footprint (Format_Alpha8).
  QImage Render(QChar character, const QPointF& position, const QRect& footprint,
                QPainter::RenderHints hints);

  QFont FFont;
  QRawFont FRaw;
  QTransform FDevice;
  QHash<Key, QImage> FPictures;
  qsizetype FBytes = 0;
  QHash<quint32, QRectF> FOutlines;  // each glyph's control points' bounds, from its origin
  QImage FScratch;  // the device from its origin, as far as a glyph has been filled on it
  QString FText;
  QList<quint32> FGlyphs;
  QList<QPointF> FPositions;
};
