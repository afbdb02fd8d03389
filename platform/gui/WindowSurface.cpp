/*
 * Brings a widget's painted content into its X window, by fills and copies on the server where the
 * whole paint can be put that way, and by sending pixels otherwise. A paint runs from BeginPaint,
 * through Fill, Copy and Other reporting what is drawn, to EndPaint. Steps are recorded until
 * something cannot be replayed; then the record is dropped and EndPaint sends the painted region
 * from FImage. As that can happen at any step, FImage has to hold the finished pixels too.
 */
#include "WindowSurface.h"

#include <xcb/xcb.h>

#include <QRegion>
#include <QSysInfo>
#include <QWidget>

#include "X11Connection.h"

namespace {

// Whether paints may go as fills and copies the server does itself.
bool ServerDraws() {
  // Read once per process: a later change of the variable has no effect. Unset or not a number
  // counts as 0.
  static const bool sendPixels = qEnvironmentVariableIntValue("LUMARIND_SEND_PIXELS") != 0;
  return !sendPixels;
}

// The depth of the window when its visual takes pixels as 32-bit words 0x00RRGGBB in the host's
// byte order, as QImage::Format_RGB32 holds them; 0 otherwise.
std::uint8_t MatchingDepth(xcb_connection_t* connection, xcb_window_t window) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  const bool hostLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
  // Pixels are sent as they lie in memory, so a server with the other byte order would read the
  // channels reversed.
  if ((setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST) != hostLittleEndian) return 0;
  const std::optional<WindowVisual> visual = VisualOfWindow(connection, window);
  if (!visual || visual->redMask != 0xff0000 || visual->greenMask != 0xff00 ||
      visual->blueMask != 0xff) {
    return 0;
  }
  for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
       xcb_format_next(&format)) {
    if (format.data->depth == visual->depth) {
      // Depth alone does not settle the layout: pixels of depth 24 may be stored in 24 or 32 bits,
      // and only 32 matches the rows of a QImage.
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
      FPicture(connection, FWindow, FGc, depth) {
  // Otherwise each xcb_copy_area would make the server send exposure events back to the program.
  const std::uint32_t noExposures = 0;
  xcb_create_gc(FConnection, FGc, FWindow, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

WindowSurface::~WindowSurface() {
  xcb_free_gc(FConnection, FGc);
  xcb_flush(FConnection);
}

QImage& WindowSurface::Image() {
  const qreal ratio = FWidget->devicePixelRatioF();
  // The buffer is in device pixels: 101 by 50 at a ratio of 1.5 becomes 152 by 75. A new buffer's
  // pixels are undefined until painted.
  const QSize size = (QSizeF(FWidget->size()) * ratio).toSize();
  if (FImage.size() != size || FImage.devicePixelRatio() != ratio) {
    FImage = QImage(size, QImage::Format_RGB32);
    FImage.setDevicePixelRatio(ratio);
  }
  return FImage;
}

void WindowSurface::BeginPaint(const QRegion& region) {
  // Calling Image() first also brings FImage to the current size, which the clipping below relies
  // on.
  const qreal ratio = Image().devicePixelRatio();
  FPainted = QRegion();
  for (const QRect& logical : region) {
    // Rounding goes outwards so that partly covered pixels are included: at 1.5, a logical pixel
    // at x = 1 spans 1.5 to 3 and becomes device pixels 1 and 2. The clip keeps SendPixels from
    // reading outside the image.
    FPainted |= QRectF(QPointF(logical.topLeft()) * ratio, QSizeF(logical.size()) * ratio)
                    .toAlignedRect()
                    .intersected(FImage.rect());
  }
  FSteps.clear();
  FReplayable = ServerDraws();
}

void WindowSurface::Fill(const QRect& device, QRgb color) {
  // The null image is what marks the step as a fill in Replay.
  if (FReplayable) FSteps.push_back({device, color, QImage()});
}

void WindowSurface::Copy(const QPoint& device, const TBitmap& bitmap) {
  const QImage& image = bitmap.Image();
  // A pixmap's sides are 16-bit counts.
  if (image.format() != QImage::Format_RGB32 || image.width() > 0x7FFF || image.height() > 0x7FFF) {
    // A null image has no RGB32 format and so ends here too, which keeps it from being recorded as
    // a fill.
    Other();
    return;
  }
  // The step's QImage shares the bitmap's pixels and keeps them alive until the steps are cleared.
  if (FReplayable) FSteps.push_back({QRect(device, image.size()), 0, image});
}

void WindowSurface::Other() {
  // Stays off until the next BeginPaint, so later fills and copies of this paint are not recorded
  // either.
  FReplayable = false;
  FSteps.clear();
}

void WindowSurface::EndPaint() {
  if (FReplayable) {
    Replay();
  } else {
    for (const QRect& rect : FPainted) {
      SendPixels(FConnection, FWindow, FGc, FDepth, FImage, rect, rect.topLeft());
    }
  }
  FSteps.clear();
  xcb_flush(FConnection);
}

void WindowSurface::Replay() {
  for (std::size_t i = 0; i < FSteps.size(); ++i) {
    const Step& step = FSteps[i];
    QRegion area = FPainted & step.rect;
    if (step.image.isNull()) {
      // What a later copy covers is left for it: the screen never shows the fill over a picture
      // that is to stand there.
      for (std::size_t later = i + 1; later < FSteps.size(); ++later) {
        // Only copies are cut out; a later fill simply draws over this one. A 100 by 100 fill
        // followed by a 20 by 20 copy inside it leaves that square out.
        if (!FSteps[later].image.isNull()) area -= FSteps[later].rect;
      }
      if (area.isEmpty()) continue;
      // The context keeps its foreground between paints, so the colour is sent only when it
      // differs from the last one set.
      if (!FForegroundSet || FForeground != step.color) {
        FForeground = step.color;
        FForegroundSet = true;
        xcb_change_gc(FConnection, FGc, XCB_GC_FOREGROUND, &FForeground);
      }
      std::vector<xcb_rectangle_t> rects;
      for (const QRect& rect : area) {
        rects.push_back({std::int16_t(rect.x()), std::int16_t(rect.y()),
                         std::uint16_t(rect.width()), std::uint16_t(rect.height())});
      }
      xcb_poly_fill_rectangle(FConnection, FWindow, FGc, std::uint32_t(rects.size()), rects.data());
      continue;
    }
    if (area.isEmpty()) continue;
    // FPicture holds one image at a time, so copies of the same image in a row need a single
    // upload.
    const std::uint32_t pixmap = FPicture.Holding(step.image);
    for (const QRect& rect : area) {
      // The source position is relative to the picture: for a copy placed at (10, 10), a painted
      // part starting at (15, 12) is read from (5, 2).
      xcb_copy_area(FConnection, pixmap, FWindow, FGc, std::int16_t(rect.x() - step.rect.x()),
                    std::int16_t(rect.y() - step.rect.y()), std::int16_t(rect.x()),
                    std::int16_t(rect.y()), std::uint16_t(rect.width()),
                    std::uint16_t(rect.height()));
    }
  }
}
