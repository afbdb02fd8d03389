// What a widget paints into its own window's buffer reaches the window on the X server, pixel for
// pixel, in device pixels, whether it is sent as pixels or left to the server as a fill: at a scale
// factor of 2 a rectangle covers four times its pixels. Run on a private Xvfb (WindowSurface.x11,
// and at QT_SCALE_FACTOR=2 WindowSurface.x11.scale2); elsewhere there is no surface.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QRegion>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "platform/gui/WindowSurface.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr QRgb kBefore = 0xFFFF0000;
constexpr QRgb kSent = 0xFF0000FF;

struct SurfaceCase {
  const char* name;
  QRegion region;  // painted, in the widget's coordinates
  bool fill;       // a paint of one solid fill, else one the surface sends as pixels
};

// Paints the region of the surface's buffer in the colour, as a canvas reports it.
void Paint(WindowSurface& surface, const QRegion& region, QRgb color, bool fill) {
  surface.BeginPaint(region);
  surface.Image().fill(color);
  if (fill) {
    surface.Fill(surface.Image().rect(), color);
  } else {
    surface.Other();
  }
  surface.EndPaint();
}

class WindowSurfaceTest : public ApplicationTest,
                          public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(WindowSurfaceTest, SendsTheRegionAndNothingElse) {
  QWidget widget;
  widget.setUpdatesEnabled(false);  // Qt paints nothing there: the window shows what was sent
  widget.setGeometry(0, 0, 120, 60);
  widget.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
  const std::unique_ptr<WindowSurface> surface = WindowSurface::For(&widget);
  if (QGuiApplication::platformName() != u"xcb") {
    EXPECT_EQ(surface, nullptr) << "a surface only on X11";
    return;
  }
  ASSERT_NE(surface, nullptr);
  const qreal ratio = widget.devicePixelRatioF();
  ASSERT_EQ(surface->Image().size(), (QSizeF(120, 60) * ratio).toSize());
  Paint(*surface, widget.rect(), kBefore, false);
  Paint(*surface, GetParam().region, kSent, GetParam().fill);

  // Read back from the server, on the connection the surface sent on: after what it sent.
  const QImage shown =
      widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), surface->Image().size());
  int wrong = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      const bool sent = GetParam().region.contains(QPoint(int(x / ratio), int(y / ratio)));
      wrong += shown.pixel(x, y) != (sent ? kSent : kBefore);
    }
  }
  EXPECT_EQ(wrong, 0) << "of " << shown.width() * shown.height() << " pixels at scale " << ratio;
}

INSTANTIATE_TEST_SUITE_P(
    Regions, WindowSurfaceTest,
    ::testing::Values(
        SurfaceCase{"a block", QRegion(10, 10, 30, 20), false},
        SurfaceCase{"one row", QRegion(5, 7, 60, 1), false},
        SurfaceCase{"one column", QRegion(40, 0, 1, 60), false},
        SurfaceCase{"two apart", QRegion(0, 0, 8, 8) + QRegion(100, 50, 20, 10), false},
        SurfaceCase{"all", QRegion(0, 0, 120, 60), false},
        SurfaceCase{"a block filled", QRegion(10, 10, 30, 20), true},
        SurfaceCase{"one row filled", QRegion(5, 7, 60, 1), true},
        SurfaceCase{"two apart filled", QRegion(0, 0, 8, 8) + QRegion(100, 50, 20, 10), true}),
    CaseName<WindowSurfaceTest::ParamType>);

}  // namespace
