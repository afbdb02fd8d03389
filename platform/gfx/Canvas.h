// Drawing surfaces: the canvas of a control (its rectangle on the parent's surface, clipped to it)
// and of an off-screen bitmap, with a font, a brush and a pen as the controls use them.
#pragma once

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <memory>
#include <optional>

#include "Color.h"
#include "Font.h"
#include "GlyphCache.h"

enum class TBrushStyle { bsSolid, bsClear };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = TBrushStyle::bsSolid;
};

struct TPen {
  TColor Color = clBlack;
};

// Flags of DrawText.
enum TDrawTextFlag {
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800,
};

class TBitmap;

// Told of a canvas's solid fills and bitmap copies, in device pixels, so that a surface kept
// elsewhere (a window on the X server) can do them again itself; and told when the canvas draws
// anything else, which only the canvas's own pixels then show.
class TCanvasReplay {
 public:
  virtual ~TCanvasReplay() = default;
  virtual void Fill(const QRect& device, QRgb color) = 0;
  virtual void Copy(const QPoint& device, const TBitmap& bitmap) = 0;
  virtual void Other() = 0;
};

class TCanvas {
 public:
  // Draws on a paint device for as long as the canvas lives.
  explicit TCanvas(QPaintDevice* device);
  ~TCanvas();
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont& Font() { return FFont; }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }

  // Fills a rectangle (right and bottom edges exclusive) with the brush.
  void FillRect(const QRect& rect);
  // Sets one pixel.
  void SetPixel(int x, int y, TColor color);
  // A line from the pen position to (x, y), the end point excluded, in the pen colour.
  void MoveTo(int x, int y);
  void LineTo(int x, int y);

  // The text with the top of its cell at y, in the font's colour; behind it the brush's colour
  // unless the brush is clear.
  void TextOut(int x, int y, const QString& text);
  int TextWidth(const QString& text);
  // The pixels that TextOut(0, 0, text) may ink: the glyphs' bounds, and a pixel of antialiasing
  // around them.
  QRect TextInkBounds(const QString& text);
  // The height of the font's cell: ascent plus descent.
  int TextHeight(const QString& text);

  // Lays the text out in the rectangle by the DT_ flags and draws its glyphs in the font's colour,
  // with no background box, clipped to the rectangle. Lines start at the top of the rectangle, one
  // font cell high each, and are aligned left, centred or right; carriage returns and line feeds
  // end lines unless DT_SINGLELINE is given. DT_WORDBREAK breaks lines at spaces to fit the width,
  // DT_EXPANDTABS moves tabs to the next multiple of eight average character widths. Unless
  // DT_NOPREFIX is given, an ampersand is not drawn but underlines the character after it, and
  // "&&" draws one ampersand. With DT_CALCRECT it only measures, setting the rectangle's size to
  // the widest line and the height of all lines. Returns the height of the text.
  int DrawText(const QString& text, QRect& rect, int flags);

  // Copies a bitmap with its top-left corner at (x, y).
  void Draw(int x, int y, const TBitmap& bitmap);

  // Whatever is drawn with the painter itself is beyond the replay.
  QPainter& Painter() {
    Unreplayable();
    return FPainter;
  }
  // Tells the replay, from now on, what is drawn; null tells nothing.
  void SetReplay(TCanvasReplay* replay) { FReplay = replay; }
  // Draws DrawText's large glyphs from the cache, from now on; null draws them from their outlines.
  void SetGlyphCache(GlyphCache* cache) { FGlyphCache = cache; }

 private:
  void UseFont();
  // What is drawn where the replay cannot follow.
  void Unreplayable();
  // The device pixels of a logical rectangle, when the canvas scales by a whole number.
  std::optional<QRect> DeviceRect(const QRect& rect) const;
  QFontMetrics Metrics();
  // One stretch of a line of text, its origin on the baseline.
  void DrawRun(const QPoint& baseline, const QString& run);

  QPainter FPainter;
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  QPoint FPenPos;
  bool FFontChanged = true;
  TCanvasReplay* FReplay = nullptr;
  GlyphCache* FGlyphCache = nullptr;
};

// An off-screen bitmap, opaque, with a canvas of its own. It carries a device pixel ratio so that
// what is drawn on it stays sharp on high-density screens: its size is in logical pixels.
class TBitmap {
 public:
  explicit TBitmap(qreal devicePixelRatio = 1.0);
  ~TBitmap();

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int value);
  void SetHeight(int value);

  TCanvas& Canvas();
  // The picture, with the canvas's drawing finished.
  const QImage& Image() const;

 private:
  void Resize(int width, int height);

  int FWidth = 0;
  int FHeight = 0;
  qreal FRatio;
  mutable QImage FImage;
  mutable std::unique_ptr<TCanvas> FCanvas;
};
