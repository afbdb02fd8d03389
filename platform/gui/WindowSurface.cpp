#include "WindowSurface.h"

#include <xcb/xcb.h>

#include <QRegion>
#include <QSysInfo>
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "X11Connection.h"

namespace {

constexpr std::size_t kPutImageHeader = 24;  // bytes of a PutImage request before its data

// The depth of the window when its visual takes pixels as 32-bit words 0x00RRGGBB in the host's
// byte order, as QImage::Format_RGB32 holds them; 0 otherwise.
std::uint8_t MatchingDepth(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const bool hostLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittleEndian) return 0;
  const std::optional<WindowVisual> visual = VisualOfWindow(connection, window);
  if (!visual || visual->redMask != 0xff0000 || visual->greenMask != 0xff00 ||
      visual->blueMask != 0xff) {
    return 0;
  }
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth == visual->depth) {
      return format.data->bits_per_pixel == 32 ? visual->depth : 0;
    }
  }
  return 0;
}

}  // namespace

std::unique_ptr<WindowSurface> WindowSurface::For(QWidget* widget) {
  xcb_connection_t* connection = X11Connection();
  if (connection == nullptr) return nullptr;
  const std::uint8_t depth = MatchingDepth(connection, xcb_window_t(widget->winId()));
  if (depth == 0) return nullptr;
  return std::unique_ptr<WindowSurface>(new WindowSurface(widget, connection, depth));
}

WindowSurface::WindowSurface(QWidget* widget, xcb_connection_t* connection, std::uint8_t depth)
    : FWidget(widget),
      FConnection(connection),
      FWindow(xcb_window_t(widget->winId())),
      FGc(xcb_generate_id(connection)),
      FDepth(depth),
      // In 4-byte units, and with the big-requests extension when the server has it.
      FMaxRequestBytes(std::size_t(xcb_get_maximum_request_length(connection)) * 4) {
  const std::uint32_t noExposures = 0;
  xcb_create_gc(FConnection, FGc, FWindow, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

WindowSurface::~WindowSurface() {
  xcb_free_gc(FConnection, FGc);
  xcb_flush(FConnection);
}

QImage& WindowSurface::Image() {
  const qreal ratio = FWidget->devicePixelRatioF();
  const QSize size = (QSizeF(FWidget->size()) * ratio).toSize();
  if (FImage.size() != size || FImage.devicePixelRatio() != ratio) {
    FImage = QImage(size, QImage::Format_RGB32);
    FImage.setDevicePixelRatio(ratio);
  }
  return FImage;
}

void WindowSurface::Put(const QRegion& region) {
  const qreal ratio = FImage.devicePixelRatio();
  for (const QRect& logical : region) {
    const QRect rect = QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                           .toAlignedRect()
                           .intersected(FImage.rect());
    if (rect.isEmpty()) continue;
    const std::size_t rowBytes = std::size_t(rect.width()) * 4;
    const int rowsPerRequest =
        int(std::max<std::size_t>(1, (FMaxRequestBytes - kPutImageHeader) / rowBytes));
    for (int top = rect.top(); top <= rect.bottom(); top += rowsPerRequest) {
      const int rows = std::min(rowsPerRequest, rect.bottom() + 1 - top);
      FRows.resize(std::size_t(rows) * std::size_t(rect.width()));
      for (int row = 0; row < rows; ++row) {
        const auto* line = reinterpret_cast<const std::uint32_t*>(FImage.constScanLine(top + row));
        std::memcpy(&FRows[std::size_t(row) * std::size_t(rect.width())], line + rect.left(),
                    rowBytes);
      }
      xcb_put_image(FConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, FWindow, FGc,
                    std::uint16_t(rect.width()), std::uint16_t(rows), std::int16_t(rect.left()),
                    std::int16_t(top), 0, FDepth, std::uint32_t(FRows.size() * 4),
                    reinterpret_cast<const std::uint8_t*>(FRows.data()));
    }
  }
  xcb_flush(FConnection);
}
