// The Lumarind clock face: the program icon, and the emblem in the About pictures.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>

struct ClockHands {
  // Degrees clockwise from twelve o'clock. The icon shows ten past ten.
  double hour = -60;
  double minute = 60;
  double second = 210;
  bool showSecond = true;
};

// Paints the face into the square target. Small targets get fewer ticks and bolder hands so the
// face still reads at 16 pixels.
void paintClockFace(QPainter& painter, const QRectF& target, const ClockHands& hands);

// The icon at one size, on a transparent background.
QImage renderIcon(int size);

// The same design as a 256 x 256 SVG document.
QByteArray iconSvg();
