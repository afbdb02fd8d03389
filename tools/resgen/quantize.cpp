/*
 * Turns an image into one-byte palette indices, either against a fixed palette or against one
 * derived from the image itself. The derived path builds a histogram of distinct colours, then
 * repeatedly cuts index ranges of one shared colour vector, so boxes stay valid only while
 * reordering stays inside the range being cut. Both paths convert to RGB32 and force the alpha
 * byte to 0xff, which makes whole QRgb values usable as keys. Since indices are uint8_t, palettes
 * need to stay within 256 entries.
 */
#include "quantize.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

struct ColorCount {
  std::array<int, 3> c;  // r, g, b
  long long count;
};

// The boxes together cover the colour vector without overlap. The error sums the squared
// deviations of all three channels, weighted by pixel count.
struct Box {
  size_t begin;
  size_t end;  // half-open range in the shared colour vector
  double error = 0;
  int axis = 0;  // channel with the largest variance
};

// Needs a non-empty range, because n is a divisor.
void measure(const std::vector<ColorCount>& colors, Box& box) {
  std::array<double, 3> sum{}, sumSq{};
  double n = 0;
  for (size_t i = box.begin; i < box.end; ++i) {
    const auto& e = colors[i];
    n += static_cast<double>(e.count);
    for (int ch = 0; ch < 3; ++ch) {
      sum[ch] += static_cast<double>(e.c[ch]) * e.count;
      sumSq[ch] += static_cast<double>(e.c[ch]) * e.c[ch] * e.count;
    }
  }
  box.error = 0;
  double best = -1;
  for (int ch = 0; ch < 3; ++ch) {
    // Count-weighted squared deviation from the mean, without a second pass. Values 10 (1 pixel)
    // and 20 (3 pixels) give 1300 - 70 * 70 / 4 = 75.
    const double var = sumSq[ch] - sum[ch] * sum[ch] / n;
    box.error += var;
    // The strict comparison lets the earlier channel win a tie.
    if (var > best) {
      best = var;
      box.axis = ch;
    }
  }
  // Division can leave a rounding residue above zero, which would let the split loop pick this
  // box.
  if (box.end - box.begin < 2) box.error = 0;  // a single colour cannot be split
}

QRgb mean(const std::vector<ColorCount>& colors, const Box& box) {
  std::array<double, 3> sum{};
  double n = 0;
  for (size_t i = box.begin; i < box.end; ++i) {
    n += static_cast<double>(colors[i].count);
    for (int ch = 0; ch < 3; ++ch)
      sum[ch] += static_cast<double>(colors[i].c[ch]) * colors[i].count;
  }
  // Adding 0.5 before truncation rounds to nearest, so 17.5 becomes 18.
  auto channel = [&](int ch) { return std::clamp(static_cast<int>(sum[ch] / n + 0.5), 0, 255); };
  return qRgb(channel(0), channel(1), channel(2));
}

int nearest(const QList<QRgb>& palette, QRgb color) {
  int best = 0;
  long long bestDistance = -1;
  for (int i = 0; i < palette.size(); ++i) {
    const long long dr = qRed(palette[i]) - qRed(color);
    const long long dg = qGreen(palette[i]) - qGreen(color);
    const long long db = qBlue(palette[i]) - qBlue(color);
    // Green differences weigh most and blue least: 10 steps of green cost 400, 10 of blue 200.
    const long long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    // On equal distance the lowest index is kept, so the result is repeatable.
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

}  // namespace

IndexedImage mapToPalette(const QImage& source, const QList<QRgb>& palette) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  IndexedImage out;
  out.width = image.width();
  out.height = image.height();
  out.palette = palette;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb color = line[x] | 0xff000000u;
      // Compares all 32 bits, so palette entries must be opaque to match. With duplicate entries
      // the first index is used.
      const auto index = palette.indexOf(color);
      if (index < 0) {
        std::fprintf(stderr, "resgen: colour #%06x at %d,%d is not in the glyph palette\n",
                     color & 0xffffffu, x, y);
        std::abort();
      }
      out.pixels[static_cast<size_t>(y) * out.width + x] = static_cast<uint8_t>(index);
    }
  }
  return out;
}

IndexedImage quantizeMedianCut(const QImage& source, int maxColors) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  QHash<QRgb, long long> histogram;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) ++histogram[line[x] | 0xff000000u];
  }

  // Sorted so that the result does not depend on hash order.
  std::vector<ColorCount> colors;
  colors.reserve(histogram.size());
  for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
    colors.push_back({{qRed(it.key()), qGreen(it.key()), qBlue(it.key())}, it.value()});
  std::sort(colors.begin(), colors.end(),
            [](const ColorCount& a, const ColorCount& b) { return a.c < b.c; });

  QList<QRgb> palette;
  if (static_cast<int>(colors.size()) <= maxColors) {
    for (const auto& e : colors) palette.append(qRgb(e.c[0], e.c[1], e.c[2]));
  } else {
    std::vector<Box> boxes{{0, colors.size()}};
    measure(colors, boxes[0]);
    while (static_cast<int>(boxes.size()) < maxColors) {
      auto worst = std::max_element(boxes.begin(), boxes.end(),
                                    [](const Box& a, const Box& b) { return a.error < b.error; });
      if (worst->error <= 0) break;
      Box box = *worst;
      const int axis = box.axis;
      // Sorts only this box's range, leaving the others intact. The tie-break on the full colour
      // gives distinct colours one definite order, which std::sort alone does not promise for
      // equal keys.
      std::sort(colors.begin() + box.begin, colors.begin() + box.end,
                [axis](const ColorCount& a, const ColorCount& b) {
                  return a.c[axis] != b.c[axis] ? a.c[axis] < b.c[axis] : a.c < b.c;
                });
      // Split at the pixel-weighted median, keeping at least one colour on each side.
      long long total = 0;
      for (size_t i = box.begin; i < box.end; ++i) total += colors[i].count;
      long long running = 0;
      size_t split = box.begin + 1;
      // Stopping before the last colour keeps the upper half non-empty. Counts 5, 1, 1, 1 split
      // after the first colour (5 * 2 >= 8); counts 1, 1, 1, 5 run to the end and split before the
      // last.
      for (size_t i = box.begin; i < box.end - 1; ++i) {
        running += colors[i].count;
        split = i + 1;
        if (running * 2 >= total) break;
      }
      Box low{box.begin, split}, high{split, box.end};
      measure(colors, low);
      measure(colors, high);
      *worst = low;
      // push_back may reallocate and invalidate worst, so the lower half has to be stored first.
      boxes.push_back(high);
    }
    for (const auto& box : boxes) palette.append(mean(colors, box));
  }

  // Resolves each distinct colour once instead of searching the palette for every pixel. The
  // histogram came from the same image, so the final loop finds every key.
  QHash<QRgb, uint8_t> lookup;
  for (const auto& e : colors) {
    const QRgb color = qRgb(e.c[0], e.c[1], e.c[2]);
    lookup.insert(color, static_cast<uint8_t>(nearest(palette, color)));
  }

  IndexedImage out;
  out.width = image.width();
  out.height = image.height();
  out.palette = palette;
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x)
      out.pixels[static_cast<size_t>(y) * out.width + x] = lookup.value(line[x] | 0xff000000u);
  }
  return out;
}
