// A picture's pixels kept in a pixmap on the X server, so that drawing it into a window is one copy
// there: sent once, and again only when the picture's pixels change.
#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

struct xcb_connection_t;

// Sends the pixels of the image's rectangle to the drawable, their top left at, with the X
// protocol's image requests: as many as the server's largest request needs. The image holds 32-bit
// pixels in the drawable's own layout.
void SendPixels(xcb_connection_t* connection, std::uint32_t drawable, std::uint32_t gc,
                std::uint8_t depth, const QImage& image, const QRect& rect, const QPoint& at);

class ServerPicture {
 public:
  // Pixmaps of the depth given, on the screen of the window.
  ServerPicture(xcb_connection_t* connection, std::uint32_t window, std::uint32_t gc,
                std::uint8_t depth);
  ~ServerPicture();
  ServerPicture(const ServerPicture&) = delete;
  ServerPicture& operator=(const ServerPicture&) = delete;

  // The pixmap that holds the image's pixels, sent to the server when it held others.
  std::uint32_t Holding(const QImage& image);

 private:
  void Free();

  xcb_connection_t* FConnection;
  std::uint32_t FWindow;
  std::uint32_t FGc;
  std::uint8_t FDepth;
  std::uint32_t FPixmap = 0;
  qint64 FKey = 0;  // the cache key of the image the pixmap holds
};
