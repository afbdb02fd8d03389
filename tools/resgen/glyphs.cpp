#include "glyphs.h"

#include <QByteArray>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>

// Glyph painters stay aliased (the QPainter default) so that everything lands on whole pixels
// in exact palette colours.

namespace {

const QColor kBlack(0, 0, 0);
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);
const QColor kOlive(128, 128, 0);
const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kGray(128, 128, 128);
const QColor kSilver(192, 192, 192);
const QColor kRed(255, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);
const QColor kWhite(255, 255, 255);

QImage blank(int width, int height) {
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(glyphKeyColor());
  return image;
}

// A shape as whole pixels: a pixel is set when at least half of it lies inside the path,
// judged on an 8 x 8 grid of samples. This keeps small diagonal strokes even and symmetric,
// where plain aliased filling leaves stray steps.
QImage pixelShape(QSize size, const QPainterPath& path, const QColor& color) {
  constexpr int kSamples = 8;
  QImage fine(size * kSamples, QImage::Format_ARGB32);
  fine.fill(Qt::transparent);
  {
    QPainter p(&fine);
    p.scale(kSamples, kSamples);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
  }
  QImage shape(size, QImage::Format_ARGB32);
  shape.fill(Qt::transparent);
  for (int y = 0; y < size.height(); ++y) {
    for (int x = 0; x < size.width(); ++x) {
      int inside = 0;
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx)
          inside += qAlpha(fine.pixel(x * kSamples + sx, y * kSamples + sy)) > 127;
      if (inside * 2 >= kSamples * kSamples) shape.setPixelColor(x, y, color);
    }
  }
  return shape;
}

void drawShape(QPainter& p, const QPainterPath& path, const QColor& color, QPointF offset = {}) {
  const QSize size(p.device()->width(), p.device()->height());
  p.drawImage(QPointF(0, 0), pixelShape(size, path.translated(offset), color));
}

QPainterPath stroked(const QPainterPath& centre, double width, Qt::PenCapStyle cap,
                     Qt::PenJoinStyle join = Qt::MiterJoin) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(cap);
  stroker.setJoinStyle(join);
  return stroker.createStroke(centre);
}

QPainterPath circle(QPointF centre, double radius) {
  QPainterPath path;
  path.addEllipse(centre, radius, radius);
  return path;
}

// Fills the '#' cells of a small pixel layout, one text line per pixel row, whose top-left
// cell is at origin. Empty lines (such as the one after an opening raw-string quote) are skipped.
void drawRows(QPainter& p, QPoint origin, const QColor& color, const char* layout) {
  int y = origin.y();
  for (const QByteArray& row : QByteArray(layout).split('\n')) {
    if (row.isEmpty()) continue;
    for (int x = 0; x < row.size(); ++x)
      if (row[x] == '#') p.fillRect(origin.x() + x, y, 1, 1, color);
    ++y;
  }
}

// Colours for one pass over a two-state glyph. The normal pass paints the real colours. The
// stencil pass paints black the parts that stay visible when the button is disabled (outlines
// and symbols) and paints everything else in the key colour.
struct Pass {
  bool stencil = false;
  QColor operator()(const QColor& normal, bool keptWhenDisabled) const {
    if (!stencil) return normal;
    return keptWhenDisabled ? kBlack : QColor(glyphKeyColor());
  }
};

// The usual look of a disabled glyph: the stencil flattened to grey and embossed with a white
// copy one pixel down and to the right.
QImage disabled(const QImage& stencil) {
  auto ink = [&](int x, int y) { return stencil.pixel(x, y) == kBlack.rgb(); };
  QImage out = blank(stencil.width(), stencil.height());
  for (int y = 0; y + 1 < stencil.height(); ++y)
    for (int x = 0; x + 1 < stencil.width(); ++x)
      if (ink(x, y)) out.setPixelColor(x + 1, y + 1, kWhite);
  for (int y = 0; y < stencil.height(); ++y)
    for (int x = 0; x < stencil.width(); ++x)
      if (ink(x, y)) out.setPixelColor(x, y, kGray);
  return out;
}

// Draws a square glyph twice and puts the normal image and the disabled one side by side.
QImage normalAndDisabled(int size, void (*draw)(QPainter&, const Pass&)) {
  QImage normal = blank(size, size);
  QImage stencil = blank(size, size);
  {
    QPainter p(&normal);
    draw(p, Pass{false});
  }
  {
    QPainter p(&stencil);
    draw(p, Pass{true});
  }
  QImage strip = blank(size * 2, size);
  QPainter p(&strip);
  p.drawImage(0, 0, normal);
  p.drawImage(size, 0, disabled(stencil));
  return strip;
}

}  // namespace

QList<QRgb> glyphPalette() {
  return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
          qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
          qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
          qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

QRgb glyphKeyColor() { return kOlive.rgb(); }

QImage fontGlyph() {
  QImage image = blank(20, 20);
  QPainter p(&image);
  // A capital A with slab feet beside a small a; at this size letters are laid out by pixel.
  drawRows(p, {1, 3}, kBlack, R"(
.....##.....
.....##.....
....####....
....####....
...##..##...
...##..##...
...##..##...
..##....##..
..##....##..
..########..
.##......##.
.##......##.
.##......##.
####....####
)");
  drawRows(p, {14, 11}, kBlue, R"(
.###.
....#
.####
#...#
#...#
.####
)");
  return image;
}

QImage colorGlyph() {
  // Red, green and blue light overlapping: the mixtures come out as yellow, cyan, magenta and
  // white, all of them palette colours, drawn over a black rim round the whole figure.
  const QPointF centres[] = {{10, 7}, {6, 13}, {14, 13}};
  const QColor lights[] = {kRed, kLime, kBlue};
  constexpr double kRadius = 5;

  QImage image = blank(20, 20);
  QPainter p(&image);
  for (const QPointF c : centres) drawShape(p, circle(c, kRadius + 1), kBlack);

  QImage light(image.size(), QImage::Format_ARGB32_Premultiplied);
  light.fill(Qt::transparent);
  {
    QPainter lp(&light);
    lp.setCompositionMode(QPainter::CompositionMode_Plus);
    for (int i = 0; i < 3; ++i)
      lp.drawImage(0, 0, pixelShape(light.size(), circle(centres[i], kRadius), lights[i]));
  }
  p.drawImage(0, 0, light);
  return image;
}

QImage screenGlyph() {
  QImage image = blank(20, 20);
  QPainter p(&image);
  p.setPen(kBlack);
  p.setBrush(kSilver);
  p.drawRect(1, 1, 17, 13);  // bezel, outline included: x 1..18, y 1..14
  p.setBrush(kTeal);
  p.drawRect(3, 3, 13, 9);  // screen
  p.setPen(Qt::NoPen);
  p.setBrush(kGray);
  p.drawRect(8, 15, 4, 2);  // neck
  p.setBrush(kBlack);
  p.drawRect(5, 17, 10, 1);  // foot
  p.setBrush(kWhite);
  p.drawRect(15, 13, 2, 1);  // power light
  p.setBrush(kLime);
  p.drawRect(15, 13, 1, 1);

  // A small clock on the screen.
  drawShape(p, circle({9.5, 7.5}, 3.6), kWhite);
  p.setBrush(kBlack);
  p.drawRect(9, 5, 1, 3);
  p.drawRect(10, 7, 2, 1);
  return image;
}

QImage testGlyph() {
  return normalAndDisabled(16, [](QPainter& p, const Pass& c) {
    // A monitor with a play sign: the outer outline, the stand and the sign stay when disabled.
    p.setPen(c(kBlack, true));
    p.setBrush(c(kSilver, false));
    p.drawRect(1, 1, 13, 10);  // bezel: x 1..14, y 1..11
    p.setPen(c(kBlack, false));
    p.setBrush(c(kNavy, false));
    p.drawRect(3, 3, 9, 6);  // screen
    p.setPen(Qt::NoPen);
    p.setBrush(c(kGray, true));
    p.drawRect(6, 12, 4, 2);
    p.setBrush(c(kBlack, true));
    p.drawRect(4, 14, 8, 1);

    QPainterPath play;
    play.addPolygon(QPolygonF({{6, 4}, {6, 9}, {9.6, 6.5}}));
    play.closeSubpath();
    drawShape(p, play, c(kLime, true));
  });
}

QImage okGlyph() {
  return normalAndDisabled(18, [](QPainter& p, const Pass& c) {
    QPainterPath tick;
    tick.moveTo(3, 9);
    tick.lineTo(7, 13);
    tick.lineTo(15, 5);
    drawShape(p, stroked(tick, 3, Qt::FlatCap), c(kGreen, true));
  });
}

QImage cancelGlyph() {
  return normalAndDisabled(18, [](QPainter& p, const Pass& c) {
    QPainterPath cross;
    cross.moveTo(4, 4);
    cross.lineTo(14, 14);
    cross.moveTo(14, 4);
    cross.lineTo(4, 14);
    const QPainterPath shape = stroked(cross, 3, Qt::FlatCap);
    drawShape(p, shape, c(kMaroon, false), {1, 1});  // shadow
    drawShape(p, shape, c(kRed, true));
  });
}

QImage helpGlyph() {
  return normalAndDisabled(18, [](QPainter& p, const Pass& c) {
    const char* mark = R"(
..####..
.######.
##....##
##....##
.....##.
....##..
...##...
...##...
...##...
........
...##...
...##...
)";
    drawRows(p, {6, 4}, c(kNavy, false), mark);  // shadow
    drawRows(p, {5, 3}, c(kBlue, true), mark);
  });
}
