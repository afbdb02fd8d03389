// A pixel buffer of a widget's own window on X11, sent to the window with the X protocol's requests
// instead of through Qt's backing store. Qt's store copies what a widget paints into the window's
// part of one buffer, and before it paints a part it has just sent it waits for the X server to
// have read it: a round trip for every repaint of the same area. A widget that paints all of its
// window, often and in small parts, draws here instead and is sent at once. A paint made only of
// solid fills and copies of bitmaps is not sent as pixels at all: the server does the fills, and
// copies each bitmap from a pixmap of its own that holds it (ServerPicture), so that a bitmap
// drawn again and again crosses the connection once. LUMARIND_SEND_PIXELS=1 in the environment
// sends the pixels of every paint instead.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <vector>

#include "Canvas.h"
#include "ServerPicture.h"

class QWidget;
struct xcb_connection_t;

class WindowSurface : public TCanvasReplay {
 public:
  // A surface for the widget's native window; null when the program does not run on X11 or the
  // window's pixels are not laid out as QImage's 32-bit RGB.
  static std::unique_ptr<WindowSurface> For(QWidget* widget);
  ~WindowSurface() override;
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // The buffer, as large as the widget in device pixels; what it held stays where the size stays.
  QImage& Image();
  // A paint of the region, in the widget's coordinates, begins: the canvas that draws it into the
  // buffer tells the surface what it draws.
  void BeginPaint(const QRegion& region);
  // The paint is done: what it changed goes to the window.
  void EndPaint();

  void Fill(const QRect& device, QRgb color) override;
  void Copy(const QPoint& device, const TBitmap& bitmap) override;
  void Other() override;

 private:
  // A fill when image is null, else a copy of image with its top left at rect's.
  struct Step {
    QRect rect;
    QRgb color;
    QImage image;
  };

  WindowSurface(QWidget* widget, xcb_connection_t* connection, std::uint8_t depth);
  // Has the server do the paint's steps, within the painted region.
  void Replay();

  QWidget* FWidget;
  xcb_connection_t* FConnection;
  std::uint32_t FWindow;
  std::uint32_t FGc;
  std::uint8_t FDepth;
  QImage FImage;
  ServerPicture FPicture;
  QRegion FPainted;  // in device pixels
  std::vector<Step> FSteps;
  bool FReplayable = false;
  std::uint32_t FForeground = 0;
  bool FForegroundSet = false;
};
