/*
 * Draws one clock design two ways: as pixels through QPainter and as SVG text. paintClockFace and
 * iconSvg both take their detail from styleFor, their tick ends from tick and their hand ends from
 * polar, so a change to those or to the constants reaches both outputs. The drawing sequence
 * itself is written out in each, and a new part or a different stacking order has to be made
 * twice.
 */
#include "clockface.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>
#include <QString>
#include <QTextStream>
#include <cmath>
#include <numbers>

namespace {

// All geometry is on a 256-unit square with the centre at (128, 128).
constexpr double kCenter = 128;
constexpr double kRimRadius = 120;
constexpr double kFaceRadius = 104;
constexpr double kTickOuter = 93;
// At 16 pixels a pixel is 16 units, so 96 puts the twelve o'clock tick's outer end at y = 32,
// exactly on a pixel edge.
constexpr double kTinyTickOuter = 96;
constexpr QPointF kFaceGlow(104, 92);  // the face is lit from the upper left
constexpr double kFaceGlowRadius = 150;

const QColor kRimLight("#f7d483");
const QColor kRimDark("#b5771f");
const QColor kFaceLight("#34508f");
const QColor kFaceDark("#0b1330");
const QColor kIvory("#f4ecd6");
const QColor kGold("#f0b64a");
const QColor kCoral("#ff7a45");

struct Hand {
  double length;
  double tail;  // how far it reaches past the centre
  double width;
};

// Detail varies with the size in pixels the face is drawn at.
struct Style {
  // With a step of 3 every tick drawn is a quarter, so tickWidth and tickLength can stay 0 in
  // those styles.
  int tickStep;  // hours between ticks: 1 draws all twelve, 3 the quarters only
  double tickWidth, quarterTickWidth, tickLength, quarterTickLength;
  Qt::PenCapStyle cap;  // of ticks and hands
  Hand hour, minute, second;
  double capRadius;
  bool seconds;
  bool squareHands = false;  // show three o'clock whatever the hands asked for
};

// The values are positional and must follow the field order of Style. Sizes 32 and 48 get the
// middle style, and anything below 24 the last one.
Style styleFor(double pixels) {
  if (pixels >= 64)
    return {1, 6, 10, 12, 20, Qt::RoundCap, {52, 0, 14}, {78, 0, 9}, {86, 20, 3.5}, 9, true};
  if (pixels >= 24) return {3, 0, 16, 0, 22, Qt::RoundCap, {52, 0, 20}, {78, 0, 14}, {}, 12, false};
  // At 16 pixels one pixel is 16 units. Slanted hands blur into a smudge there, so the tiny
  // face shows three o'clock with hands and quarter ticks on whole pixels, 2 pixels wide.
  return {3, 0, 32, 0, 16, Qt::FlatCap, {48, 0, 32}, {64, 16, 32}, {}, 0, false, true};
}

// The cosine is subtracted because y grows downwards. For example, radius 52 at -60 degrees gives
// about (82.97, 102), up and to the left of the centre.
QPointF polar(double radius, double degreesFromTwelve) {
  const double a = degreesFromTwelve * std::numbers::pi / 180;
  return {kCenter + radius * std::sin(a), kCenter - radius * std::cos(a)};
}

QLinearGradient rimGradient() {
  QLinearGradient g(0, kCenter - kRimRadius, 0, kCenter + kRimRadius);
  g.setColorAt(0, kRimLight);
  g.setColorAt(1, kRimDark);
  return g;
}

// The glow lies about 43 units off centre, so the farthest edge of the face is about 147 units
// from it. A radius of 150 therefore spreads the shading over the whole face.
QRadialGradient faceGradient() {
  QRadialGradient g(kFaceGlow, kFaceGlowRadius);
  g.setColorAt(0, kFaceLight);
  g.setColorAt(1, kFaceDark);
  return g;
}

// Leaves its pen set on the painter, so filled shapes drawn afterwards must switch back to
// Qt::NoPen or they gain an outline.
void drawLine(QPainter& p, QPointF a, QPointF b, double width, const QColor& color,
              Qt::PenCapStyle cap = Qt::RoundCap) {
  p.setPen(QPen(color, width, Qt::SolidLine, cap));
  p.drawLine(a, b);
}

struct Tick {
  QPointF outer, inner;
  double width;
};

// The large style's quarter tick has width 10 and length 20: its end points lie at radii 88 and
// 78, and the round caps extend it to 93 and 73.
Tick tick(const Style& s, int hour) {
  const bool quarter = hour % 3 == 0;
  const double length = quarter ? s.quarterTickLength : s.tickLength;
  const double width = quarter ? s.quarterTickWidth : s.tickWidth;
  if (s.cap == Qt::FlatCap)
    return {polar(kTinyTickOuter, hour * 30), polar(kTinyTickOuter - length, hour * 30), width};
  // Round caps reach half a width beyond the end points; keep the tick inside kTickOuter.
  return {polar(kTickOuter - width / 2, hour * 30),
          polar(kTickOuter - length + width / 2, hour * 30), width};
}

QString hex(const QColor& c) { return c.name(QColor::HexRgb); }

}  // namespace

void paintClockFace(QPainter& p, const QRectF& target, const ClockHands& hands) {
  const Style s = styleFor(target.width());
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  // The offset is in the caller's units, so it must come before the scaling to 256 units.
  p.translate(target.topLeft());
  p.scale(target.width() / 256, target.height() / 256);

  p.setPen(Qt::NoPen);
  p.setBrush(rimGradient());
  p.drawEllipse(QPointF(kCenter, kCenter), kRimRadius, kRimRadius);
  p.setBrush(faceGradient());
  p.drawEllipse(QPointF(kCenter, kCenter), kFaceRadius, kFaceRadius);

  for (int h = 0; h < 12; h += s.tickStep) {
    const Tick t = tick(s, h);
    drawLine(p, t.outer, t.inner, t.width, kIvory, s.cap);
  }

  // In the 16-pixel face the minute hand's tail ends at y = 144, level with the lower edge of the
  // hour hand, so the two meet in a square corner.
  const double hour = s.squareHands ? 90 : hands.hour;
  const double minute = s.squareHands ? 0 : hands.minute;
  // A tail is a point in the opposite direction; a tail of 0 starts the hand at the centre.
  drawLine(p, polar(s.hour.tail, hour + 180), polar(s.hour.length, hour), s.hour.width, kIvory,
           s.cap);
  drawLine(p, polar(s.minute.tail, minute + 180), polar(s.minute.length, minute), s.minute.width,
           kIvory, s.cap);
  if (s.seconds && hands.showSecond)
    drawLine(p, polar(s.second.tail, hands.second + 180), polar(s.second.length, hands.second),
             s.second.width, kCoral);
  // Drawn last to cover the joint of the hands. The tiny style has radius 0 and skips it.
  if (s.capRadius > 0) {
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    p.drawEllipse(QPointF(kCenter, kCenter), s.capRadius, s.capRadius);
    p.setBrush(kFaceDark);
    p.drawEllipse(QPointF(kCenter, kCenter), s.capRadius * 0.4, s.capRadius * 0.4);
  }
  p.restore();
}

QImage renderIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage has uninitialised pixels, and the corners outside the rim are never painted.
  image.fill(Qt::transparent);
  QPainter p(&image);
  paintClockFace(p, QRectF(0, 0, size, size), ClockHands{});
  p.end();
  return image;
}

// Relies on styleFor(256) giving the large style: round line ends, the second hand and the centre
// cap are written without checking the style.
QByteArray iconSvg() {
  const Style s = styleFor(256);
  const ClockHands hands;
  QString svg;
  QTextStream out(&svg);
  // Rounds to hundredths to keep the file short; QString::number writes a decimal point whatever
  // the locale.
  auto num = [](double v) { return QString::number(std::round(v * 100) / 100); };
  auto line = [&](QPointF a, QPointF b, double width, const QColor& color) {
    out << "  <line x1=\"" << num(a.x()) << "\" y1=\"" << num(a.y()) << "\" x2=\"" << num(b.x())
        << "\" y2=\"" << num(b.y()) << "\" stroke=\"" << hex(color) << "\" stroke-width=\""
        << num(width) << "\" stroke-linecap=\"round\"/>\n";
  };
  auto circle = [&](double r, const QString& fill) {
    out << "  <circle cx=\"" << num(kCenter) << "\" cy=\"" << num(kCenter) << "\" r=\"" << num(r)
        << "\" fill=\"" << fill << "\"/>\n";
  };

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<!-- Lumarind program icon, written by tools/resgen. -->\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
         "viewBox=\"0 0 256 256\">\n"
      << "  <title>Lumarind</title>\n"
      << "  <defs>\n"
      << "    <linearGradient id=\"rim\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" y1=\""
      << num(kCenter - kRimRadius) << "\" x2=\"0\" y2=\"" << num(kCenter + kRimRadius) << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << hex(kRimLight) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << hex(kRimDark) << "\"/>\n"
      << "    </linearGradient>\n"
      << "    <radialGradient id=\"face\" gradientUnits=\"userSpaceOnUse\" cx=\""
      << num(kFaceGlow.x()) << "\" cy=\"" << num(kFaceGlow.y()) << "\" r=\"" << num(kFaceGlowRadius)
      << "\">\n"
      << "      <stop offset=\"0\" stop-color=\"" << hex(kFaceLight) << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << hex(kFaceDark) << "\"/>\n"
      << "    </radialGradient>\n"
      << "  </defs>\n";
  // SVG paints in document order, so the rim disc comes first and the face disc leaves a ring 16
  // units wide.
  circle(kRimRadius, "url(#rim)");
  circle(kFaceRadius, "url(#face)");
  for (int h = 0; h < 12; h += s.tickStep) {
    const Tick t = tick(s, h);
    line(t.outer, t.inner, t.width, kIvory);
  }
  line(polar(s.hour.tail, hands.hour + 180), polar(s.hour.length, hands.hour), s.hour.width,
       kIvory);
  line(polar(s.minute.tail, hands.minute + 180), polar(s.minute.length, hands.minute),
       s.minute.width, kIvory);
  line(polar(s.second.tail, hands.second + 180), polar(s.second.length, hands.second),
       s.second.width, kCoral);
  circle(s.capRadius, hex(kGold));
  circle(s.capRadius * 0.4, hex(kFaceDark));
  out << "</svg>\n";
  // The stream may still buffer text, so flush it before reading svg.
  out.flush();
  return svg.toUtf8();
}
