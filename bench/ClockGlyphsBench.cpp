// One tick of the saver's clock at its default size, shadow and face, as it alternates two times:
// the paint of what changed, from the last digit on, as the label asks for it, with the glyphs
// drawn from their outlines, as Qt draws glyphs over 64 device pixels, or from the glyph cache.
// The argument is the screen's scale.
#include <benchmark/benchmark.h>

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include "platform/gfx/GlyphCache.h"

namespace {

void PaintClock(benchmark::State& state, bool cached) {
  const int scale = int(state.range(0));
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPixelSize(96);
  font.setBold(true);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
  QImage image(QSize(480, 120) * scale, QImage::Format_RGB32);
  image.setDevicePixelRatio(scale);
  const QString times[] = {QStringLiteral("12:34:56"), QStringLiteral("12:34:57")};
  const QFontMetrics metrics(font);
  const QRect changed(metrics.horizontalAdvance(times[0].left(7)) - 2, 0, 480, 120);
  GlyphCache cache;
  int tick = 0;
  for (auto _ : state) {
    const QString& text = times[tick++ % 2];
    QPainter painter(&image);
    painter.setClipRect(changed);
    painter.fillRect(changed, Qt::black);
    painter.setFont(font);
    for (const int deep : {1, 0}) {
      painter.setPen(deep == 1 ? Qt::black : Qt::blue);
      const QPoint baseline(deep, 90 + deep);
      if (!cached || !cache.DrawText(painter, baseline, text)) painter.drawText(baseline, text);
    }
  }
}

void ClockOutlines(benchmark::State& state) { PaintClock(state, false); }
void ClockCached(benchmark::State& state) { PaintClock(state, true); }

}  // namespace

BENCHMARK(ClockOutlines)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(ClockCached)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
