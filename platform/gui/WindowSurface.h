// A pixel buffer of a widget's own window on X11, sent to the window with the X protocol's image
// requests instead of through Qt's backing store. Qt's store copies what a widget paints into the
// window's part of one buffer, and before it paints a part it has just sent it waits for the X
// server to have read it: a round trip for every repaint of the same area. A widget that paints all
// of its window, often and in small parts, draws here instead and is sent at once.
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>
#include <vector>

class QRegion;
class QWidget;
struct xcb_connection_t;

class WindowSurface {
 public:
  // A surface for the widget's native window; null when the program does not run on X11 or the
  // window's pixels are not laid out as QImage's 32-bit RGB.
  static std::unique_ptr<WindowSurface> For(QWidget* widget);
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // The buffer, as large as the widget in device pixels; what it held stays where the size stays.
  QImage& Image();
  // Sends the part of the buffer in the region, in the widget's coordinates, to the window.
  void Put(const QRegion& region);

 private:
  WindowSurface(QWidget* widget, xcb_connection_t* connection, std::uint8_t depth);

  QWidget* FWidget;
  xcb_connection_t* FConnection;
  std::uint32_t FWindow;
  std::uint32_t FGc;
  std::uint8_t FDepth;
  std::size_t FMaxRequestBytes;
  QImage FImage;
  std::vector<std::uint32_t> FRows;
};
