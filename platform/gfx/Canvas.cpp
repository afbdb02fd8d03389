#include "Canvas.h"

#include <QFontMetrics>
#include <QList>
#include <vector>

namespace {

// One line of laid-out text, with the positions of its underlined (accelerator) characters.
struct TextLine {
  QString text;
  QList<int> underlined;
};

// The text without its accelerator marks: "&x" shows x underlined, "&&" shows one ampersand, and a
// lone ampersand at the end shows nothing.
QString StripPrefixes(const QString& text, QList<int>& underlined) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (++i == text.size()) break;
      if (text[i] != u'&') underlined.append(int(shown.size()));
    }
    shown.append(text[i]);
  }
  return shown;
}

// Breaks text into lines and measures them as DrawText's flags say. Tabs, when expanded, move to
// the next multiple of eight average character widths from the start of the line.
class TextLayout {
 public:
  TextLayout(const QFontMetrics& metrics, int flags)
      : FMetrics(metrics),
        FTabWidth(flags & DT_EXPANDTABS ? 8 * qMax(1, metrics.averageCharWidth()) : 0),
        FSingleLine(flags & DT_SINGLELINE),
        FWordBreak((flags & DT_WORDBREAK) && !(flags & DT_SINGLELINE)) {}

  // Calls run(offset, run) for each stretch of the line between tabs, with its offset from the
  // start of the line; returns the width of the line.
  template <class Run>
  int Runs(const QString& line, Run&& run) const {
    int offset = 0;
    qsizetype start = 0;
    for (;;) {
      const qsizetype tab = FTabWidth > 0 ? line.indexOf(u'\t', start) : -1;
      const QString stretch = line.mid(start, tab < 0 ? -1 : tab - start);
      if (!stretch.isEmpty()) run(offset, stretch);
      offset += FMetrics.horizontalAdvance(stretch);
      if (tab < 0) return offset;
      offset = (offset / FTabWidth + 1) * FTabWidth;
      start = tab + 1;
    }
  }

  int Width(const QString& line) const {
    return Runs(line, [](int, const QString&) {});
  }

  // Carriage returns and line feeds end lines unless the text is to stay on one line; with word
  // breaks a line ends after the last whole word that fits the width, or after its first word when
  // even that does not fit, and the spaces at the break are dropped.
  std::vector<TextLine> Lines(const QString& text, const QList<int>& underlined, int width) const {
    std::vector<TextLine> lines;
    if (text.isEmpty()) return lines;
    const auto add = [&](qsizetype start, qsizetype end) {
      TextLine line{text.mid(start, end - start), {}};
      for (const int index : underlined) {
        if (index >= start && index < end) line.underlined.append(int(index - start));
      }
      lines.push_back(std::move(line));
    };
    const auto paragraph = [&](qsizetype start, qsizetype end) {
      for (;;) {
        qsizetype stop = FWordBreak ? WordEnd(text, start, end) : end;
        while (stop < end) {
          const qsizetype next = WordEnd(text, stop, end);
          if (Width(text.mid(start, next - start)) > width) break;
          stop = next;
        }
        add(start, stop);
        start = stop;
        while (start < end && text[start] == u' ') ++start;
        if (start >= end) return;
      }
    };
    if (FSingleLine) {
      paragraph(0, text.size());
      return lines;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
      if (i < text.size() && text[i] != u'\r' && text[i] != u'\n') continue;
      paragraph(start, i);
      if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
    return lines;
  }

 private:
  // The end of the first word after the spaces at start.
  static qsizetype WordEnd(const QString& text, qsizetype start, qsizetype end) {
    while (start < end && text[start] == u' ') ++start;
    while (start < end && text[start] != u' ') ++start;
    return start;
  }

  const QFontMetrics& FMetrics;
  int FTabWidth;
  bool FSingleLine;
  bool FWordBreak;
};

}  // namespace

TCanvas::TCanvas(QPaintDevice* device) {
  // A bitmap of no size has nothing to paint on; the canvas then draws nothing.
  if (device != nullptr && device->width() > 0 && device->height() > 0) FPainter.begin(device);
  FFont.OnChange = [this](QObject*) { FFontChanged = true; };
}

TCanvas::~TCanvas() = default;

void TCanvas::UseFont() {
  if (!FFontChanged || !FPainter.isActive()) return;
  FPainter.setFont(FFont.ToQFont());
  FFontChanged = false;
}

QFontMetrics TCanvas::Metrics() {
  UseFont();
  return FPainter.isActive() ? FPainter.fontMetrics() : QFontMetrics(FFont.ToQFont());
}

void TCanvas::Unreplayable() {
  if (FReplay != nullptr) FReplay->Other();
}

std::optional<QRect> TCanvas::DeviceRect(const QRect& rect) const {
  const QTransform transform = FPainter.deviceTransform();
  const qreal scale = transform.m11();
  if (transform.type() > QTransform::TxScale || transform.m22() != scale ||
      scale != qRound(scale)) {
    return std::nullopt;
  }
  return transform.mapRect(rect);
}

void TCanvas::FillRect(const QRect& rect) {
  if (FBrush.Style == TBrushStyle::bsClear || !FPainter.isActive()) return;
  const QColor color = ColorToQColor(FBrush.Color);
  FPainter.fillRect(rect, color);
  if (FReplay == nullptr) return;
  const std::optional<QRect> device = DeviceRect(rect);
  if (device) {
    FReplay->Fill(*device, color.rgb());
  } else {
    FReplay->Other();
  }
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!FPainter.isActive()) return;
  Unreplayable();
  FPainter.fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
}

void TCanvas::MoveTo(int x, int y) { FPenPos = QPoint(x, y); }

void TCanvas::LineTo(int x, int y) {
  if (!FPainter.isActive()) return;
  Unreplayable();
  const QColor color = ColorToQColor(FPen.Color);
  const QPoint from = FPenPos;
  FPenPos = QPoint(x, y);
  // Axis-parallel lines, which are what the controls draw, are filled as rectangles so that every
  // pixel lands exactly at any device pixel ratio.
  if (from.y() == y) {
    FPainter.fillRect(QRect(qMin(from.x(), x + 1), y, qAbs(x - from.x()), 1), color);
  } else if (from.x() == x) {
    FPainter.fillRect(QRect(x, qMin(from.y(), y + 1), 1, qAbs(y - from.y())), color);
  } else {
    FPainter.setPen(color);
    FPainter.drawLine(from, FPenPos);
  }
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  if (!FPainter.isActive()) return;
  Unreplayable();
  const QFontMetrics metrics = Metrics();
  if (FBrush.Style == TBrushStyle::bsSolid) {
    FPainter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                      ColorToQColor(FBrush.Color));
  }
  FPainter.setPen(ColorToQColor(FFont.Color()));
  FPainter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int TCanvas::TextWidth(const QString& text) { return Metrics().horizontalAdvance(text); }

int TCanvas::TextHeight(const QString&) { return Metrics().height(); }

QRect TCanvas::TextInkBounds(const QString& text) {
  const QFontMetrics metrics = Metrics();
  return metrics.boundingRect(text).translated(0, metrics.ascent()).adjusted(-1, -1, 1, 1);
}

int TCanvas::DrawText(const QString& text, QRect& rect, int flags) {
  const QFontMetrics metrics = Metrics();
  QList<int> underlined;
  const QString shown = flags & DT_NOPREFIX ? text : StripPrefixes(text, underlined);
  const TextLayout layout(metrics, flags);
  const std::vector<TextLine> lines = layout.Lines(shown, underlined, rect.width());
  const int height = int(lines.size()) * metrics.height();
  if (flags & DT_CALCRECT) {
    int width = 0;
    for (const TextLine& line : lines) width = qMax(width, layout.Width(line.text));
    rect.setSize(QSize(width, height));
    return height;
  }
  if (!FPainter.isActive()) return height;
  Unreplayable();
  const QColor color = ColorToQColor(FFont.Color());
  FPainter.save();
  FPainter.setClipRect(rect, Qt::IntersectClip);
  FPainter.setPen(color);
  int top = rect.top();
  for (const TextLine& line : lines) {
    const int width = layout.Width(line.text);
    const int left = flags & DT_RIGHT    ? rect.left() + rect.width() - width
                     : flags & DT_CENTER ? rect.left() + (rect.width() - width) / 2
                                         : rect.left();
    const int baseline = top + metrics.ascent();
    layout.Runs(line.text, [&](int offset, const QString& run) {
      DrawRun(QPoint(left + offset, baseline), run);
    });
    for (const int index : line.underlined) {
      const int from = layout.Width(line.text.left(index));
      const int to = layout.Width(line.text.left(index + 1));
      FPainter.fillRect(QRect(left + from, baseline + metrics.underlinePos(), to - from,
                              qMax(1, metrics.lineWidth())),
                        color);
    }
    top += metrics.height();
  }
  FPainter.restore();
  return height;
}

void TCanvas::DrawRun(const QPoint& baseline, const QString& run) {
  if (FGlyphCache == nullptr || !FGlyphCache->DrawText(FPainter, baseline, run)) {
    FPainter.drawText(baseline, run);
  }
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!FPainter.isActive() || bitmap.Image().isNull()) return;
  FPainter.drawImage(QPoint(x, y), bitmap.Image());
  if (FReplay == nullptr) return;
  // A bitmap drawn at its own pixel ratio lands pixel for pixel.
  const std::optional<QRect> device = DeviceRect(QRect(x, y, 1, 1));
  if (device && bitmap.Image().devicePixelRatio() == FPainter.deviceTransform().m11()) {
    FReplay->Copy(device->topLeft(), bitmap);
  } else {
    FReplay->Other();
  }
}

TBitmap::TBitmap(qreal devicePixelRatio) : FRatio(devicePixelRatio) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int value) { Resize(value, FHeight); }

void TBitmap::SetHeight(int value) { Resize(FWidth, value); }

void TBitmap::Resize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  FCanvas.reset();
  FWidth = qMax(0, width);
  FHeight = qMax(0, height);
  FImage = QImage(qRound(FWidth * FRatio), qRound(FHeight * FRatio), QImage::Format_RGB32);
  FImage.setDevicePixelRatio(FRatio);
  // A new bitmap starts white rather than with whatever the memory held.
  FImage.fill(Qt::white);
}

TCanvas& TBitmap::Canvas() {
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(&FImage);
  return *FCanvas;
}

const QImage& TBitmap::Image() const {
  FCanvas.reset();  // ends the painter, so the picture is complete
  return FImage;
}
