#include "GlyphCache.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainterPath>
#include <QRegion>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Qt's own cache takes glyphs up to this size in device pixels.
constexpr int kQtCachedSize = 64;
// Larger glyphs are left to the painter: few clocks are that large, and their pictures would not
// be small.
constexpr int kLargestSize = 512;
// The pictures are dropped when they grow beyond this.
constexpr qsizetype kBudget = qsizetype(4) * 1024 * 1024;

bool Whole(qreal value) { return value == std::floor(value); }

QRect Bounds(const std::vector<QRect>& rects) {
  QRect bounds;
  for (const QRect& rect : rects) bounds |= rect;
  return bounds;
}

}  // namespace

bool GlyphCache::DrawText(QPainter& painter, const QPoint& baseline, const QString& text) {
  if (!Suits(painter, text)) return false;
  const QTransform device = painter.deviceTransform();
  Use(painter.font(), device);
  const qreal pixels = FRaw.pixelSize() * device.m11();
  if (pixels <= kQtCachedSize || pixels > kLargestSize || !Lay(text)) return false;

  // Where a glyph's pixels meet another's, the painter's one fill of both sums their coverage
  // before it rounds; pictures blended one after the other would round twice.
  std::vector<QRect> footprints;
  footprints.reserve(FGlyphs.size());
  for (qsizetype i = 0; i < FGlyphs.size(); ++i) {
    const QRect footprint = Footprint(FGlyphs[i], QPointF(baseline) + FPositions[i]);
    if (footprint.isEmpty()) {
      footprints.push_back(footprint);
      continue;
    }
    if (footprint.left() < 0 || footprint.top() < 0 ||
        std::any_of(footprints.begin(), footprints.end(),
                    [&](const QRect& other) { return other.intersects(footprint); })) {
      return false;
    }
    footprints.push_back(footprint);
  }

  // Only the glyphs in what is painted are drawn.
  QRegion painted = painter.paintEngine()->systemClip();
  if (painted.isEmpty()) painted = footprints.empty() ? QRect() : Bounds(footprints);
  if (painter.hasClipping()) painted &= device.mapRect(painter.clipBoundingRect()).toAlignedRect();

  const QColor color = painter.pen().color();
  const QPainter::RenderHints hints = painter.renderHints();
  painter.save();
  // Pictures are laid pixel for pixel: the painter's transform becomes a move by whole pixels.
  painter.setWorldTransform(QTransform::fromScale(1 / device.m11(), 1 / device.m22()));
  const QTransform flat = painter.deviceTransform();
  const bool pixelForPixel =
      flat.type() <= QTransform::TxTranslate && Whole(flat.dx()) && Whole(flat.dy());
  for (qsizetype i = 0; pixelForPixel && i < FGlyphs.size(); ++i) {
    // A glyph without an outline (a space) has no footprint, and so nothing in what is painted.
    if (!painted.intersects(footprints[i])) continue;
    const QPointF position = QPointF(baseline) + FPositions[i];
    const QPointF at = device.map(position) * 64;
    const Key key{FGlyphs[i], qint64(at.x()), qint64(at.y())};
    auto found = FPictures.constFind(key);
    if (found == FPictures.constEnd()) {
      found = FPictures.insert(key, Render(FText[i], position, footprints[i], hints));
    }
    // Each pixel becomes the colour times its coverage, as the painter's fill of the outline puts
    // it down, and is blended as the fill blends it.
    QImage tinted = found->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter tint(&tinted);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), color);
    tint.end();
    painter.drawImage(footprints[i].topLeft() - QPoint(int(flat.dx()), int(flat.dy())), tinted);
  }
  painter.restore();
  return pixelForPixel;
}

bool GlyphCache::Suits(const QPainter& painter, const QString& text) {
  if (!painter.isActive() || painter.paintEngine()->type() != QPaintEngine::Raster) return false;
  if (painter.compositionMode() != QPainter::CompositionMode_SourceOver ||
      painter.opacity() != 1.0 || !painter.testRenderHint(QPainter::TextAntialiasing)) {
    return false;
  }
  const QPen& pen = painter.pen();
  if (pen.style() == Qt::NoPen || pen.brush().style() != Qt::SolidPattern ||
      pen.color().alpha() != 255) {
    return false;
  }
  const QFont& font = painter.font();
  if (font.underline() || font.overline() || font.strikeOut() ||
      (font.styleStrategy() & QFont::NoAntialias)) {
    return false;
  }
  if (text.isEmpty() || std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() > 0x7E;
      })) {
    return false;
  }
  const QTransform device = painter.deviceTransform();
  const qreal scale = device.m11();
  return device.type() <= QTransform::TxScale && device.m22() == scale && scale >= 1 &&
         Whole(scale) && Whole(device.dx()) && Whole(device.dy());
}

void GlyphCache::Use(const QFont& font, const QTransform& device) {
  if (FDevice == device && FFont == font && FBytes <= kBudget) return;
  if (FFont != font) {
    FFont = font;
    FRaw = QRawFont::fromFont(font);
    FOutlines.clear();
    FText.clear();
  }
  FDevice = device;
  FPictures.clear();
  FBytes = 0;
}

bool GlyphCache::Lay(const QString& text) {
  if (text == FText) return !FGlyphs.isEmpty();
  FText = text;
  FGlyphs.clear();
  FPositions.clear();
  QTextLayout layout(text, FFont);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  const QList<QGlyphRun> runs = layout.glyphRuns();
  // One glyph for each character, all of the font itself, none moved up or down: what the
  // painter draws of the text is those glyphs one after the other.
  if (runs.size() != 1 || runs[0].rawFont() != FRaw) return false;
  const QList<quint32> glyphs = runs[0].glyphIndexes();
  const QList<QPointF> positions = runs[0].positions();
  if (glyphs != FRaw.glyphIndexesForString(text) || positions.size() != glyphs.size()) {
    return false;
  }
  const QPointF start(0, positions[0].y());
  if (std::any_of(positions.begin(), positions.end(),
                  [&](const QPointF& p) { return p.y() != start.y(); })) {
    return false;
  }
  FGlyphs = glyphs;
  for (const QPointF& position : positions) FPositions.append(position - start);
  return true;
}

QRect GlyphCache::Footprint(quint32 glyph, const QPointF& position) {
  auto outline = FOutlines.constFind(glyph);
  if (outline == FOutlines.constEnd()) {
    outline = FOutlines.insert(glyph, FRaw.pathForGlyph(glyph).controlPointRect());
  }
  if (outline->isEmpty()) return {};
  // The outline lies within its control points, and the rasteriser rounds its points to 64ths of
  // a pixel.
  const QRectF device = FDevice.mapRect(outline->translated(position));
  const qreal rounding = 1 / 64.0;
  const QPoint topLeft(int(std::floor(device.left() - rounding)),
                       int(std::floor(device.top() - rounding)));
  const QPoint bottomRight(int(std::ceil(device.right() + rounding)),
                           int(std::ceil(device.bottom() + rounding)));
  return QRect(topLeft, bottomRight - QPoint(1, 1));
}

QImage GlyphCache::Render(QChar character, const QPointF& position, const QRect& footprint,
                          QPainter::RenderHints hints) {
  // The glyph filled as the painter fills it, with the same transform onto a device of the same
  // origin, so that its outline meets the same rounding: in opaque white, so that each pixel holds
  // its coverage.
  const QSize reach(footprint.right() + 1, footprint.bottom() + 1);
  if (FScratch.width() < reach.width() || FScratch.height() < reach.height()) {
    FScratch = QImage(FScratch.size().expandedTo(reach), QImage::Format_ARGB32_Premultiplied);
    FScratch.fill(Qt::transparent);
  }
  QPainter painter(&FScratch);
  painter.setRenderHints(hints);
  painter.setTransform(FDevice);
  painter.setFont(FFont);
  painter.setPen(QColor(Qt::white));
  painter.drawText(position, QString(character));
  painter.resetTransform();
  QImage coverage = FScratch.copy(footprint).convertToFormat(QImage::Format_Alpha8);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(footprint, Qt::transparent);
  painter.end();
  FBytes += coverage.sizeInBytes();
  return coverage;
}
