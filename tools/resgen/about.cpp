#include "about.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "clockface.h"
#include "strokefont.h"

namespace {

const QColor kSkyTop("#1a2a56");
const QColor kSkyBottom("#0b1330");
const QColor kText("#e9dfc4");
const QColor kTextUnlit("#c4b898");  // the animated word is a little darker until the light passes
const QColor kGlow("#fffbee");
const QColor kGold("#f0b64a");

void paintSky(QPainter& p, const QSize& size) {
  QLinearGradient g(0, 0, 0, size.height());
  g.setColorAt(0, kSkyTop);
  g.setColorAt(1, kSkyBottom);
  p.fillRect(QRect(QPoint(0, 0), size), g);
}

// The word scaled so that it spans width, with its baseline at the given point.
QPainterPath word(QPointF baselineStart, double width) {
  StrokeFontMetrics metrics;
  QPainterPath path = strokeText("Lumarind", metrics);
  const double scale = width / path.boundingRect().width();
  QTransform t;
  t.translate(baselineStart.x(), baselineStart.y());
  t.scale(scale, scale);
  t.translate(-path.boundingRect().left(), 0);
  return t.map(path);
}

}  // namespace

QImage aboutStill() {
  QImage image(100, 38, QImage::Format_RGB32);
  QPainter p(&image);
  paintSky(p, image.size());
  paintClockFace(p, QRectF(3, 4, 30, 30), ClockHands{});
  p.setRenderHint(QPainter::Antialiasing);
  p.fillPath(word({39, 24}, 58), kText);

  QLinearGradient rule(39, 0, 97, 0);
  rule.setColorAt(0, kGold);
  QColor fade = kGold;
  fade.setAlpha(0);
  rule.setColorAt(1, fade);
  p.fillRect(QRectF(39, 28, 58, 1), rule);
  return image;
}

std::vector<QImage> aboutFrames() {
  constexpr int kFrames = 12;
  const QPainterPath text = word({66, 42}, 148);
  const QRectF box = text.boundingRect();

  // The sweep is a slanted band of light. It travels one period per loop, and the period is
  // wider than the word plus the band, so a band leaves on the right before the next enters on
  // the left and frame 12 would be frame 0 again.
  const QPointF direction = QPointF(1, 0.3) / std::hypot(1.0, 0.3);
  const double halfBand = 20;
  const double start = QPointF::dotProduct(box.topLeft(), direction) - halfBand;
  const double end = QPointF::dotProduct(box.bottomRight(), direction) + halfBand;
  const double period = end - start + 8;

  std::vector<QImage> frames;
  for (int f = 0; f < kFrames; ++f) {
    QImage image(222, 57, QImage::Format_RGB32);
    QPainter p(&image);
    paintSky(p, image.size());
    ClockHands hands;
    hands.minute = f * 360.0 / kFrames;
    hands.showSecond = false;
    paintClockFace(p, QRectF(5, 4, 49, 49), hands);

    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(text, kTextUnlit);
    const double centre = start + period * f / kFrames;
    for (const double c : {centre - period, centre}) {
      // Gold at the edges of the band, white at its middle.
      QLinearGradient band(direction * (c - halfBand), direction * (c + halfBand));
      QColor clear = kGold;
      clear.setAlpha(0);
      band.setColorAt(0, clear);
      band.setColorAt(0.3, kGold);
      band.setColorAt(0.5, kGlow);
      band.setColorAt(0.7, kGold);
      band.setColorAt(1, clear);
      p.fillPath(text, band);
    }
    frames.push_back(image);
  }
  return frames;
}
