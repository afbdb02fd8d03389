/*
 * Draws rectangles, lines, text and pictures through one QPainter, and keeps off-screen bitmaps
 * that can be drawn on in the same way. Pen, brush and font belong to the canvas and take effect
 * when something is drawn; the font reaches the painter only after a change. A bitmap makes its
 * canvas on demand and drops it when its size changes or its picture is read.
 */
#include "Canvas.h"

#include <QFontMetrics>

TCanvas::TCanvas(QPaintDevice* device) {
  // A bitmap of no size has nothing to paint on; the canvas then draws nothing.
  if (device != nullptr && device->width() > 0 && device->height() > 0) FPainter.begin(device);
  FFont.OnChange = [this](QObject*) { FFontChanged = true; };
}

TCanvas::~TCanvas() = default;

// With no active painter the change mark stays set, and Metrics measures with FFont directly.
void TCanvas::UseFont() {
  if (!FFontChanged || !FPainter.isActive()) return;
  FPainter.setFont(FFont.ToQFont());
  FFontChanged = false;
}

QFontMetrics TCanvas::Metrics() {
  UseFont();
  return FPainter.isActive() ? FPainter.fontMetrics() : QFontMetrics(FFont.ToQFont());
}

void TCanvas::FillRect(const QRect& rect) {
  if (FBrush.Style == TBrushStyle::bsClear || !FPainter.isActive()) return;
  FPainter.fillRect(rect, ColorToQColor(FBrush.Color));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!FPainter.isActive()) return;
  FPainter.fillRect(QRect(x, y, 1, 1), ColorToQColor(color));
}

void TCanvas::MoveTo(int x, int y) { FPenPos = QPoint(x, y); }

void TCanvas::LineTo(int x, int y) {
  if (!FPainter.isActive()) return;
  const QColor color = ColorToQColor(FPen.Color);
  const QPoint from = FPenPos;
  FPenPos = QPoint(x, y);
  // Axis-parallel lines, which are what the controls draw, are filled as rectangles so that every
  // pixel lands exactly at any device pixel ratio.
  if (from.y() == y) {
    // The start pixel is painted and the end pixel left out, in either direction: from x 2 to 5
    // fills 2 to 4, from 5 to 2 fills 3 to 5.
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
  const QFontMetrics metrics = Metrics();
  if (FBrush.Style == TBrushStyle::bsSolid) {
    FPainter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()),
                      ColorToQColor(FBrush.Color));
  }
  FPainter.setPen(ColorToQColor(FFont.Color()));
  // Here y is the top of the text, while drawText takes the baseline, hence the added ascent.
  FPainter.drawText(QPoint(x, y + metrics.ascent()), text);
}

int TCanvas::TextWidth(const QString& text) {
  return Metrics().horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString&) {
  return Metrics().height();
}

int TCanvas::DrawText(const QString& text, QRect& rect, int flags) {
  int qtFlags = Qt::AlignTop;
  if (flags & DT_CENTER) {
    qtFlags |= Qt::AlignHCenter;
  } else if (flags & DT_RIGHT) {
    qtFlags |= Qt::AlignRight;
  } else {
    qtFlags |= Qt::AlignLeft;
  }
  if (flags & DT_WORDBREAK) qtFlags |= Qt::TextWordWrap;
  if (flags & DT_SINGLELINE) qtFlags |= Qt::TextSingleLine;
  if (flags & DT_EXPANDTABS) qtFlags |= Qt::TextExpandTabs;
  // An ampersand marks the next character as the accelerator unless DT_NOPREFIX is given.
  if (!(flags & DT_NOPREFIX)) qtFlags |= Qt::TextShowMnemonic;
  if (flags & DT_CALCRECT) {
    // Measuring paints nothing and changes only the size of rect. Its width limits the lines only
    // when it is positive and wrapping is asked for; otherwise the text is measured from an empty
    // rectangle.
    const QRect bounds = Metrics().boundingRect(
        rect.width() > 0 && (flags & DT_WORDBREAK) ? rect : QRect(rect.topLeft(), QSize(0, 0)),
        qtFlags & ~(Qt::AlignHCenter | Qt::AlignRight), text);
    rect.setSize(bounds.size());
    return bounds.height();
  }
  if (!FPainter.isActive()) return 0;
  UseFont();
  FPainter.setPen(ColorToQColor(FFont.Color()));
  QRect bounds;
  FPainter.drawText(rect, qtFlags, text, &bounds);
  return bounds.height();
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (!FPainter.isActive() || bitmap.Image().isNull()) return;
  FPainter.drawImage(QPoint(x, y), bitmap.Image());
}

TBitmap::TBitmap(qreal devicePixelRatio) : FRatio(devicePixelRatio) {}

TBitmap::~TBitmap() = default;

void TBitmap::SetWidth(int value) { Resize(value, FHeight); }

void TBitmap::SetHeight(int value) { Resize(FWidth, value); }

void TBitmap::Resize(int width, int height) {
  if (width == FWidth && height == FHeight) return;
  // The painter must end before the image it paints on is replaced. The old picture is lost to
  // white; at ratio 1.5 a width of 21 gets 32 device pixels (31.5 rounded).
  FCanvas.reset();
  FWidth = qMax(0, width);
  FHeight = qMax(0, height);
  FImage = QImage(qRound(FWidth * FRatio), qRound(FHeight * FRatio), QImage::Format_RGB32);
  FImage.setDevicePixelRatio(FRatio);
  FImage.fill(Qt::white);
}

TCanvas& TBitmap::Canvas() {
  // The reference holds until the size changes or Image is called, which Draw does too for the
  // bitmap it is given. The next canvas is a new one, so pen, brush and font must be set again.
  if (!FCanvas) FCanvas = std::make_unique<TCanvas>(&FImage);
  return *FCanvas;
}

const QImage& TBitmap::Image() const {
  FCanvas.reset();  // ends the painter, so the picture is complete
  return FImage;
}
