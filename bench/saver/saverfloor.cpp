// saverfloor: the least a program can do to show what the saver shows, for the whole-program
// benchmark in run.sh. It covers the screen with a window whose background the X server paints,
// draws the clock once a second straight into the window, and moves the message across a band at
// the bottom of the screen in the saver's path: 66 steps a pass, the text box at step s at
// round((1 - s/66) * (W + TW)) - TW, one step per wake of a timerfd with the saver's period. Each
// step rebuilds the whole band in memory (one fill, then the text's pre-rendered coverage blended
// in at its place) and sends it with one XShmPutImage.
//
//   saverfloor [--interval MS] [--text TEXT] [--band-points PT] [--clock-points PT]
//
// Defaults are the saver's own: a step every 101 ms, "Coming soon" in cyan 16-point Liberation Sans
// Bold (the saver's "arial"), a blue 72-point clock centred on a black screen. Ends on SIGTERM or
// SIGINT with exit code 0.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace {

volatile std::sig_atomic_t gStop = 0;

struct Options {
  int intervalMs = 101;
  std::string text = "Coming soon";
  double bandPoints = 16;
  double clockPoints = 72;
};

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "saverfloor: %s\n", what);
  std::exit(1);
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (i + 1 >= argc) Fail("an option lacks its value");
    const char* value = argv[++i];
    if (name == "--interval") {
      options.intervalMs = std::max(1, std::atoi(value));
    } else if (name == "--text") {
      options.text = value;
    } else if (name == "--band-points") {
      options.bandPoints = std::atof(value);
    } else if (name == "--clock-points") {
      options.clockPoints = std::atof(value);
    } else {
      Fail("unknown option");
    }
  }
  return options;
}

// 96 pixels per inch, as the saver lays its fonts out.
double PixelSize(double points) { return points * 96.0 / 72.0; }

int TimerFd(int periodMs) {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
  if (fd < 0) Fail("no timerfd");
  itimerspec period{};
  period.it_value.tv_sec = period.it_interval.tv_sec = periodMs / 1000;
  period.it_value.tv_nsec = period.it_interval.tv_nsec = long(periodMs % 1000) * 1000000L;
  timerfd_settime(fd, 0, &period, nullptr);
  return fd;
}

// The coverage of a text in a font, one byte a pixel, rendered once: what a glyph cache holds.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> alpha;
};

Coverage RenderCoverage(Display* display, Window window, XftFont* font, const std::string& text) {
  XGlyphInfo extents{};
  XftTextExtentsUtf8(display, font, reinterpret_cast<const FcChar8*>(text.data()), int(text.size()),
                     &extents);
  Coverage coverage;
  coverage.width = std::max(1, int(extents.xOff));
  coverage.height = font->ascent + font->descent;
  const int screen = DefaultScreen(display);
  const Pixmap pixmap = XCreatePixmap(display, window, coverage.width, coverage.height,
                                      DefaultDepth(display, screen));
  GC gc = XCreateGC(display, pixmap, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XFillRectangle(display, pixmap, gc, 0, 0, coverage.width, coverage.height);
  XftDraw* draw = XftDrawCreate(display, pixmap, DefaultVisual(display, screen),
                                DefaultColormap(display, screen));
  XRenderColor white{0xffff, 0xffff, 0xffff, 0xffff};
  XftColor color;
  XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                     &white, &color);
  XftDrawStringUtf8(draw, &color, font, 0, font->ascent,
                    reinterpret_cast<const FcChar8*>(text.data()), int(text.size()));
  XImage* image =
      XGetImage(display, pixmap, 0, 0, coverage.width, coverage.height, AllPlanes, ZPixmap);
  coverage.alpha.resize(std::size_t(coverage.width) * coverage.height);
  for (int y = 0; y < coverage.height; ++y) {
    for (int x = 0; x < coverage.width; ++x) {
      coverage.alpha[std::size_t(y) * coverage.width + x] = (XGetPixel(image, x, y) >> 8) & 0xff;
    }
  }
  XDestroyImage(image);
  XftDrawDestroy(draw);
  XFreeGC(display, gc);
  XFreePixmap(display, pixmap);
  return coverage;
}

// The band's picture in memory shared with the X server.
class Band {
 public:
  Band(Display* display, Window window, int width, int height, int top)
      : FDisplay(display), FWindow(window), FTop(top) {
    const int screen = DefaultScreen(display);
    if (!XShmQueryExtension(display)) Fail("the X server has no MIT-SHM");
    FImage = XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                             ZPixmap, nullptr, &FShm, width, height);
    if (FImage == nullptr || FImage->bits_per_pixel != 32) Fail("no 32-bit shared image");
    FShm.shmid =
        shmget(IPC_PRIVATE, std::size_t(FImage->bytes_per_line) * height, IPC_CREAT | 0600);
    if (FShm.shmid < 0) Fail("no shared memory");
    FShm.shmaddr = FImage->data = static_cast<char*>(shmat(FShm.shmid, nullptr, 0));
    FShm.readOnly = False;
    XShmAttach(display, &FShm);
    XSync(display, False);
    shmctl(FShm.shmid, IPC_RMID, nullptr);  // gone once both sides detach
    FGc = XCreateGC(display, window, 0, nullptr);
    FCompletion = XShmGetEventBase(display) + ShmCompletion;
  }

  ~Band() {
    XShmDetach(FDisplay, &FShm);
    XDestroyImage(FImage);  // frees the XImage only; the data is the segment
    shmdt(FShm.shmaddr);
    XFreeGC(FDisplay, FGc);
  }

  int Width() const { return FImage->width; }
  int Height() const { return FImage->height; }
  int Completion() const { return FCompletion; }
  void Completed() { FPending = false; }

  // One whole picture: the background, then the text's coverage at (x, y) in colour.
  void Draw(std::uint32_t background, std::uint32_t colour, const Coverage& text, int x, int y) {
    WaitForServer();
    const int width = Width();
    for (int row = 0; row < Height(); ++row) {
      auto* line = reinterpret_cast<std::uint32_t*>(FImage->data + row * FImage->bytes_per_line);
      std::fill(line, line + width, background);
      const int ty = row - y;
      if (ty < 0 || ty >= text.height) continue;
      const int from = std::max(0, x);
      const int to = std::min(width, x + text.width);
      const std::uint8_t* alpha = text.alpha.data() + std::size_t(ty) * text.width - x;
      for (int col = from; col < to; ++col) {
        const unsigned a = alpha[col];
        if (a == 0) continue;
        line[col] = a == 255 ? colour : Blend(background, colour, a);
      }
    }
    XShmPutImage(FDisplay, FWindow, FGc, FImage, 0, 0, 0, FTop, width, Height(), True);
    XFlush(FDisplay);
    FPending = true;
  }

 private:
  static std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned a) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const unsigned u = (under >> shift) & 0xff, o = (over >> shift) & 0xff;
      out |= ((o * a + u * (255 - a) + 127) / 255) << shift;
    }
    return out;
  }

  // The segment is rewritten only once the server has read the last picture from it.
  void WaitForServer() {
    while (FPending && !gStop) {
      XEvent event;
      XNextEvent(FDisplay, &event);
      if (event.type == FCompletion) FPending = false;
    }
  }

  Display* FDisplay;
  Window FWindow;
  int FTop;
  XShmSegmentInfo FShm{};
  XImage* FImage = nullptr;
  GC FGc{};
  int FCompletion = 0;
  bool FPending = false;
};

// The clock: the time text centred on the screen, drawn straight into the window each second over
// the box of the text before it.
class Clock {
 public:
  Clock(Display* display, Window window, XftFont* font, int screenWidth, int screenHeight)
      : FDisplay(display), FWindow(window), FFont(font), FScreenWidth(screenWidth) {
    const int screen = DefaultScreen(display);
    FDraw = XftDrawCreate(display, window, DefaultVisual(display, screen),
                          DefaultColormap(display, screen));
    XRenderColor blue{0, 0, 0xffff, 0xffff};
    XftColorAllocValue(display, DefaultVisual(display, screen), DefaultColormap(display, screen),
                       &blue, &FColor);
    FTop = screenHeight / 2 - (font->ascent + font->descent) / 2;
  }
  ~Clock() { XftDrawDestroy(FDraw); }

  void Draw() {
    char text[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::size_t length = std::strftime(text, sizeof text, "%-I:%M:%S %p", &local);
    const auto* utf8 = reinterpret_cast<const FcChar8*>(text);
    XGlyphInfo extents{};
    XftTextExtentsUtf8(FDisplay, FFont, utf8, int(length), &extents);
    if (FLastWidth > 0) {
      XClearArea(FDisplay, FWindow, FLeft, FTop, FLastWidth, FFont->ascent + FFont->descent, False);
    }
    FLeft = FScreenWidth / 2 - extents.xOff / 2;
    FLastWidth = extents.xOff;
    XftDrawStringUtf8(FDraw, &FColor, FFont, FLeft, FTop + FFont->ascent, utf8, int(length));
    XFlush(FDisplay);
  }

 private:
  Display* FDisplay;
  Window FWindow;
  XftFont* FFont;
  int FScreenWidth;
  XftDraw* FDraw;
  XftColor FColor{};
  int FTop = 0;
  int FLeft = 0;
  int FLastWidth = 0;
};

XftFont* OpenFont(Display* display, double points) {
  XftFont* font = XftFontOpen(display, DefaultScreen(display), XFT_FAMILY, XftTypeString,
                              "Liberation Sans", XFT_WEIGHT, XftTypeInteger, XFT_WEIGHT_BOLD,
                              XFT_PIXEL_SIZE, XftTypeDouble, PixelSize(points), nullptr);
  if (font == nullptr) Fail("no font");
  return font;
}

std::uint64_t Expirations(int fd) {
  std::uint64_t count = 0;
  return read(fd, &count, sizeof count) == sizeof count ? count : 0;
}

// Steps the band and ticks the clock until a signal ends the program.
void Run(Display* display, Window window, int width, int height, const Options& options,
         const Coverage& text, XftFont* clockFont) {
  // The band is twice the font's pixel height, as the saver makes it.
  const int bandHeight = 2 * int(std::lround(PixelSize(options.bandPoints)));
  Band band(display, window, width, bandHeight, height - bandHeight);
  Clock clock(display, window, clockFont, width, height);

  const int steps = 66;
  const int boxWidth = text.width + 2;  // the saver's text box: one pixel of margin each side
  const int textTop = std::max(0, (bandHeight - (text.height + 2)) / 2) + 1;
  int step = 0;
  const int stepTimer = TimerFd(options.intervalMs);
  const int clockTimer = TimerFd(1000);
  clock.Draw();

  pollfd fds[3] = {
      {stepTimer, POLLIN, 0}, {clockTimer, POLLIN, 0}, {ConnectionNumber(display), POLLIN, 0}};
  while (!gStop) {
    if (XPending(display) == 0 && poll(fds, 3, -1) < 0) continue;  // EINTR: look at gStop
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == Expose && event.xexpose.count == 0) clock.Draw();
      if (event.type == band.Completion()) band.Completed();
    }
    if ((fds[1].revents & POLLIN) && Expirations(clockTimer) > 0) clock.Draw();
    if ((fds[0].revents & POLLIN) && Expirations(stepTimer) > 0) {
      step = step % steps + 1;  // each pass paints steps 1 to 66
      const double share = 1.0 - double(step) / steps;
      const int x = int(std::nearbyint(share * (boxWidth + width))) - boxWidth;
      band.Draw(0x000000, 0x00ffff, text, x + 1, textTop);
    }
    fds[0].revents = fds[1].revents = fds[2].revents = 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Options options = ParseOptions(argc, argv);
  struct sigaction action {};
  action.sa_handler = [](int) { gStop = 1; };
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);

  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) Fail("cannot open the display");
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen);
  const int height = DisplayHeight(display, screen);

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = ExposureMask;
  const Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0, width, height, 0,
                                      CopyFromParent, InputOutput, CopyFromParent,
                                      CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
  XMapRaised(display, window);

  XftFont* bandFont = OpenFont(display, options.bandPoints);
  XftFont* clockFont = OpenFont(display, options.clockPoints);
  const Coverage text = RenderCoverage(display, window, bandFont, options.text);
  Run(display, window, width, height, options, text, clockFont);
  XftFontClose(display, bandFont);
  XftFontClose(display, clockFont);
  XCloseDisplay(display);
  return 0;
}
