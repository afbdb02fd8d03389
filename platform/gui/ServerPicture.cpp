/*
 * Uploads QImage pixels to the X server and keeps the last picture there in a pixmap. Holding
 * compares the image's cache key with the one noted at the last upload: on a match it returns the
 * pixmap and sends nothing, otherwise it frees the old pixmap, creates one of the new size and
 * fills it through SendPixels. Nothing here flushes the connection, so that is left to the caller.
 */
#include "ServerPicture.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t kPutImageHeader = 24;  // bytes of a PutImage request before its data

}  // namespace

void SendPixels(xcb_connection_t* connection, std::uint32_t drawable, std::uint32_t gc,
                std::uint8_t depth, const QImage& image, const QRect& rect, const QPoint& at) {
  if (rect.isEmpty()) return;
  // In 4-byte units, and with the big-requests extension when the server has it.
  const std::size_t maxRequestBytes = std::size_t(xcb_get_maximum_request_length(connection)) * 4;
  const std::size_t rowBytes = std::size_t(rect.width()) * 4;
  // Requests carry whole rows, and at least one. With a limit of 262140 bytes and a rectangle 1000
  // pixels wide, (262140 - 24) / 4000 gives 65 rows a request.
  const int rowsPerRequest =
      int(std::max<std::size_t>(1, (maxRequestBytes - kPutImageHeader) / rowBytes));
  std::vector<std::uint32_t> rows;
  for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
    const int count = std::min(rowsPerRequest, rect.bottom() + 1 - top);
    // The rows are packed without gaps, as the image's own lines may be wider than the rectangle.
    // The last strip may be shorter, and the size set here also gives the byte count sent.
    rows.resize(std::size_t(count) * std::size_t(rect.width()));
    for (int row = 0; row < count; ++row) {
      const auto* line = reinterpret_cast<const std::uint32_t*>(image.constScanLine(top + row));
      std::memcpy(&rows[std::size_t(row) * std::size_t(rect.width())], line + rect.left(),
                  rowBytes);
    }
    xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, gc, std::uint16_t(rect.width()),
                  std::uint16_t(count), std::int16_t(at.x()),
                  std::int16_t(at.y() + top - rect.top()), 0, depth, std::uint32_t(rows.size() * 4),
                  reinterpret_cast<const std::uint8_t*>(rows.data()));
  }
}

ServerPicture::ServerPicture(xcb_connection_t* connection, std::uint32_t window, std::uint32_t gc,
                             std::uint8_t depth)
    : FConnection(connection), FWindow(window), FGc(gc), FDepth(depth) {}

ServerPicture::~ServerPicture() { Free(); }

void ServerPicture::Free() {
  if (FPixmap != 0) xcb_free_pixmap(FConnection, FPixmap);
  // Zero means no pixmap, so a second call frees nothing.
  FPixmap = 0;
  FKey = 0;
}

std::uint32_t ServerPicture::Holding(const QImage& image) {
  if (FPixmap != 0 && image.cacheKey() == FKey) return FPixmap;
  Free();
  FPixmap = xcb_generate_id(FConnection);
  xcb_create_pixmap(FConnection, FDepth, FPixmap, FWindow, std::uint16_t(image.width()),
                    std::uint16_t(image.height()));
  SendPixels(FConnection, FPixmap, FGc, FDepth, image, image.rect(), QPoint(0, 0));
  FKey = image.cacheKey();
  return FPixmap;
}
