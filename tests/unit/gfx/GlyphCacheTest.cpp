// The glyph cache against the painter: every clock text drawn from the cache must be pixel for
// pixel what the painter draws from the glyphs' outlines, shadow and face, at the sizes a clock
// font can have, on screens of scale 1 and 2, on both kinds of surface the controls paint on.
#include "platform/gfx/GlyphCache.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <ostream>
#include <string>

namespace {

struct Case {
  const char* face;
  int points;
  qreal scale;
  bool cached;  // whether the cache draws it, rather than leaving it to the painter
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.face << " " << c.points << " pt at scale " << c.scale;
}

// A time text in every digit, with either way of showing the hour and both markers, and the
// digits next to each other in every order that a clock shows in a day.
QStringList ClockTexts() {
  QStringList texts;
  for (int d = 0; d <= 9; ++d) texts.append(QStringLiteral("%1%1:%1%1:%1%1").arg(d));
  texts << QStringLiteral("12:34:56") << QStringLiteral("7:08:09 AM")
        << QStringLiteral("10:59:59 PM") << QStringLiteral("23:01:47");
  return texts;
}

QFont ClockFont(const Case& c) {
  QFont font(QString::fromLatin1(c.face));
  font.setPixelSize(qRound(c.points * 96 / 72.0));
  font.setBold(true);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
  return font;
}

// The clock as the label draws it: a yellow face over a black shadow one pixel down and right, on
// a navy ground, clipped to a rectangle that cuts through the last glyph. Returns whether the cache
// drew every copy.
bool DrawClock(QImage& image, const Case& c, const QString& text, int left, const QColor& ground,
               const QColor& face, GlyphCache* cache) {
  image.fill(ground);
  QPainter painter(&image);
  painter.setFont(ClockFont(c));
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setClipRect(QRect(0, 0, left + metrics.horizontalAdvance(text) - metrics.height() / 4,
                            metrics.height() + 1));
  bool cached = true;
  const auto copy = [&](const QPoint& baseline, const QColor& color) {
    painter.setPen(color);
    if (cache == nullptr || !cache->DrawText(painter, baseline, text)) {
      cached = false;
      painter.drawText(baseline, text);
    }
  };
  copy(QPoint(left + 1, metrics.ascent() + 1), Qt::black);
  copy(QPoint(left, metrics.ascent()), face);
  return cached;
}

// How two pictures of one size differ: the pixels that do, and the first of them.
std::string Difference(const QImage& a, const QImage& b) {
  int count = 0;
  QPoint first;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (a.pixel(x, y) == b.pixel(x, y)) continue;
      if (count++ == 0) first = QPoint(x, y);
    }
  }
  if (count == 0) return {};
  return QStringLiteral("%1 pixels differ, the first at (%2, %3): %4 instead of %5")
      .arg(count)
      .arg(first.x())
      .arg(first.y())
      .arg(a.pixel(first), 8, 16)
      .arg(b.pixel(first), 8, 16)
      .toStdString();
}

class GlyphCacheTest : public ::testing::TestWithParam<Case> {};

TEST_P(GlyphCacheTest, DrawsWhatThePainterDraws) {
  const Case& c = GetParam();
  GlyphCache cache;
  for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
    for (const int left : {0, 3}) {
      for (const QString& text : ClockTexts()) {
        const QFontMetrics metrics(ClockFont(c));
        const QSize size(left + metrics.horizontalAdvance(text) + 4, metrics.height() + 4);
        QImage painted((QSizeF(size) * c.scale).toSize(), format);
        painted.setDevicePixelRatio(c.scale);
        QImage composed = painted;
        composed.detach();
        const QColor ground = QColor::fromRgb(0x123456 * (text.size() + left));
        const QColor face = QColor::fromRgb(0x9A3C77 * (text[0].unicode() + left) + format);
        DrawClock(painted, c, text, left, ground, face, nullptr);
        EXPECT_EQ(DrawClock(composed, c, text, left, ground, face, &cache), c.cached)
            << text.toStdString();
        ASSERT_EQ(Difference(composed, painted), "")
            << text.toStdString() << " from x " << left << " in format " << format;
      }
    }
  }
}

// What the pictures cannot reproduce is left to the painter, at a size the cache takes: glyphs
// whose pixels meet (the hook of a j reaches under a T), text Qt shapes or decorates, and
// a pen that is not one opaque colour.
TEST(GlyphCacheFallbackTest, LeavesToThePainterWhatThePicturesCannotReproduce) {
  struct Fallback {
    const char* name;
    QString text;
    bool underline;
    QColor pen;
  };
  const Fallback cases[] = {
      {"glyphs that meet", QStringLiteral("TjT"), false, Qt::yellow},
      {"underlined", QStringLiteral("12:00:00"), true, Qt::yellow},
      {"beyond ASCII", QStringLiteral("12:00:00 \u00E0"), false, Qt::yellow},
      {"a translucent pen", QStringLiteral("12:00:00"), false, QColor(255, 255, 0, 128)},
  };
  for (const Fallback& c : cases) {
    QImage image(600, 150, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QFont font = ClockFont(Case{"Liberation Sans", 72, 1, true});
    font.setUnderline(c.underline);
    painter.setFont(font);
    painter.setPen(c.pen);
    GlyphCache cache;
    EXPECT_FALSE(cache.DrawText(painter, QPoint(0, 110), c.text)) << c.name;
    painter.end();
    QImage untouched(image.size(), image.format());
    untouched.fill(Qt::black);
    EXPECT_EQ(image, untouched) << c.name << ": drew before it gave up";
  }
}

// Sizes from the least that Qt draws from outlines (above 64 device pixels) to the largest the
// cache keeps (512), in the default face and in others of other shapes; beyond them, and at a
// scale that is no whole number, the painter draws.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GlyphCacheTest,
    ::testing::Values(Case{"Liberation Sans", 48, 1, false}, Case{"Liberation Sans", 49, 1, true},
                      Case{"Liberation Sans", 55, 1, true}, Case{"Liberation Sans", 72, 1, true},
                      Case{"Liberation Sans", 97, 1, true}, Case{"Liberation Sans", 150, 1, true},
                      Case{"Liberation Sans", 384, 1, true}, Case{"Liberation Sans", 385, 1, false},
                      Case{"Liberation Sans", 24, 2, false}, Case{"Liberation Sans", 25, 2, true},
                      Case{"Liberation Sans", 36, 2, true}, Case{"Liberation Sans", 72, 2, true},
                      Case{"Liberation Sans", 192, 2, true},
                      Case{"Liberation Sans", 72, 1.5, false},
                      Case{"Liberation Serif", 72, 1, true}, Case{"Liberation Serif", 50, 2, true},
                      Case{"Liberation Mono", 72, 1, true}, Case{"Liberation Mono", 100, 2, true},
                      Case{"DejaVu Sans", 61, 1, true}, Case{"DejaVu Sans", 72, 2, true}));

}  // namespace
