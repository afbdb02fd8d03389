/*
 * Builds lettering as vector outlines: each character becomes centre lines plus optional filled
 * shapes, which are stroked, merged and set side by side. Letter shapes are placed so that the
 * stroked edge, not the centre line, touches the baseline or x-height, hence the recurring
 * half-stroke offsets. Horizontal positions inside a letter are provisional, since strokeText
 * shifts each outline by its measured bounds.
 */
#include "strokefont.h"

#include <QPainterPathStroker>
#include <cstdio>
#include <cstdlib>

namespace {

struct Letter {
  QPainterPath strokes;  // centre lines, stroked with the stem thickness
  QPainterPath fills;    // shapes used as they are (the dot of i)
};

// An arch over the x-height between two stem centre lines, as in n and m.
void addArch(QPainterPath& p, double left, double right, const StrokeFontMetrics& m) {
  const double r = (right - left) / 2;
  // Puts the top of the centre line half a stroke below the x-height. With 0.68 and 0.15 it lies
  // at -0.605, and the outer edge reaches -0.68.
  const double cy = -m.xHeight + m.stroke / 2 + r;
  p.moveTo(left, cy);
  // Qt measures angles counter-clockwise from three o'clock, so this runs from the left end over
  // the top to the right.
  p.arcTo(QRectF(left, cy - r, 2 * r, 2 * r), 180, -180);
  p.lineTo(right, 0);
}

// The round bowl of a and d; its right edge meets the stem centre line.
void addBowl(QPainterPath& p, const StrokeFontMetrics& m) {
  const double r = (m.xHeight - m.stroke) / 2;
  p.addEllipse(QPointF(m.stroke / 2 + r, -m.xHeight / 2), r, r);
}

Letter letter(QChar c, const StrokeFontMetrics& m) {
  const double s = m.stroke, half = s / 2, x = m.xHeight;
  const double n = 0.86 * x;  // width of n and u
  Letter l;
  QPainterPath& p = l.strokes;
  switch (c.unicode()) {
    case 'L':
      p.moveTo(half, -m.capHeight);
      p.lineTo(half, -half);
      p.lineTo(0.56 * m.capHeight, -half);
      break;
    case 'a':
    case 'd':
      addBowl(p, m);
      // Only the stem height separates a from d. At x - half the stem runs through the rightmost
      // point of the bowl.
      p.moveTo(x - half, c == 'a' ? -x : -m.capHeight);
      p.lineTo(x - half, 0);
      break;
    case 'i': {
      p.moveTo(half, 0);
      p.lineTo(half, -x);
      const double r = 0.62 * s;
      // The dot's lower edge floats 0.55 strokes above the stem.
      l.fills.addEllipse(QPointF(half, -x - 0.55 * s - r), r, r);
      break;
    }
    case 'm': {
      const double w = 1.5 * x;
      p.moveTo(half, 0);
      p.lineTo(half, -x);
      addArch(p, half, w / 2, m);
      addArch(p, w / 2, w - half, m);
      break;
    }
    case 'n':
      p.moveTo(half, 0);
      p.lineTo(half, -x);
      addArch(p, half, n - half, m);
      break;
    case 'r': {
      p.moveTo(half, 0);
      p.lineTo(half, -x);
      const double r = (n - s) / 2;
      const double cy = -x + half + r;
      p.moveTo(half, cy);
      // Same radius as the arch of n, but cut off 5 degrees past the top.
      p.arcTo(QRectF(half, cy - r, 2 * r, 2 * r), 180, -95);
      break;
    }
    case 'u': {
      const double r = (n - s) / 2;
      const double cy = -half - r;
      p.moveTo(half, -x);
      p.lineTo(half, cy);
      // The positive sweep passes through the bottom, where the centre line sits half a stroke
      // above the baseline.
      p.arcTo(QRectF(half, cy - r, 2 * r, 2 * r), 180, 180);
      p.moveTo(n - half, -x);
      p.lineTo(n - half, 0);
      break;
    }
    // A space also ends up here and aborts.
    default:
      std::fprintf(stderr, "resgen: the stroke font has no '%c'\n", c.toLatin1());
      std::abort();
  }
  return l;
}

}  // namespace

QPainterPath strokeText(const QString& text, const StrokeFontMetrics& metrics) {
  QPainterPathStroker stroker;
  stroker.setWidth(metrics.stroke);
  // Flat caps end stems exactly at their coordinates; square or round ones would overshoot by half
  // a stroke.
  stroker.setCapStyle(Qt::FlatCap);
  stroker.setJoinStyle(Qt::MiterJoin);

  QPainterPath result;
  result.setFillRule(Qt::WindingFill);
  double pen = 0;
  for (const QChar c : text) {
    const Letter l = letter(c, metrics);
    QPainterPath outline = stroker.createStroke(l.strokes).united(l.fills);
    // Aligning the visible left edge with the pen makes spacing the gap between the bounds of
    // neighbouring letters.
    const double left = outline.boundingRect().left();
    outline.translate(pen - left, 0);
    pen = outline.boundingRect().right() + metrics.spacing;
    result = result.united(outline);
  }
  return result.simplified();
}
