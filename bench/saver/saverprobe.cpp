// saverprobe: watches the screen of an X display from outside a running program, for the
// whole-program benchmark in run.sh. It reads pixels only, through XShmGetImage (plain XGetImage
// when the server has no MIT-SHM), and prints its results as key=value lines.
//
//   saverprobe first-frame [--any] [--band-rows N] [--color RRGGBB] [--timeout S] [--poll-us U]
//       Prints "ready" once connected, then polls until the screen shows a complete frame: the
//       clock (non-black pixels in the centre) and the message (pixels of the message colour in
//       the bottom band). With --any, until any pixel of the whole screen is non-black. Prints the
//       CLOCK_REALTIME microsecond at which each condition was first seen.
//   saverprobe band [--rows N] [--seconds S] [--rate HZ] [--steps-per-pass K]
//       Samples the bottom strip of the screen, counts the pictures that differ from the previous
//       sample, and decodes from the text's position how many band steps went by between two
//       samples (see DecodeSteps). steps_per_s runs from the first sample that showed a step to
//       the last one, so that a window holding few steps is not rounded to whole steps.
//   saverprobe screen [--seconds S] [--rate HZ]
//       Samples the whole screen and counts the pictures that differ from the previous sample.
//
// A rate of 0 samples as fast as the server answers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::int64_t NowUs(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return std::int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

void SleepUntilUs(std::int64_t monotonicUs) {
  timespec ts{};
  ts.tv_sec = monotonicUs / 1000000;
  ts.tv_nsec = (monotonicUs % 1000000) * 1000;
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

// One rectangle of the root window, read again and again into the same buffer.
class Grabber {
 public:
  Grabber(Display* display, int x, int y, int width, int height)
      : FDisplay(display), FX(x), FY(y), FWidth(width), FHeight(height) {
    const int screen = DefaultScreen(display);
    FRoot = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (XShmQueryExtension(display)) {
      FImage = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &FShm, width, height);
      if (FImage != nullptr) {
        FShm.shmid = shmget(IPC_PRIVATE, std::size_t(FImage->bytes_per_line) * height,
                            IPC_CREAT | 0600);
        FShm.shmaddr = FImage->data = static_cast<char*>(shmat(FShm.shmid, nullptr, 0));
        FShm.readOnly = False;
        XShmAttach(display, &FShm);
        XSync(display, False);
        // Marked for removal now: it goes away with the last detach, even if we are killed.
        shmctl(FShm.shmid, IPC_RMID, nullptr);
        FUseShm = true;
      }
    }
    if (!FUseShm) Grab();  // XGetImage allocates the image
    if (FImage == nullptr || FImage->bits_per_pixel != 32) {
      throw std::runtime_error("needs a 24- or 32-bit TrueColor screen with 32-bit pixels");
    }
  }

  ~Grabber() {
    if (FUseShm) {
      XShmDetach(FDisplay, &FShm);
      XSync(FDisplay, False);
      shmdt(FShm.shmaddr);
      FImage->data = nullptr;
    }
    if (FImage != nullptr) XDestroyImage(FImage);
  }

  Grabber(const Grabber&) = delete;
  Grabber& operator=(const Grabber&) = delete;

  void Grab() {
    if (FUseShm) {
      XShmGetImage(FDisplay, FRoot, FImage, FX, FY, AllPlanes);
      return;
    }
    if (FImage != nullptr) XDestroyImage(FImage);
    FImage = XGetImage(FDisplay, FRoot, FX, FY, unsigned(FWidth), unsigned(FHeight), AllPlanes,
                       ZPixmap);
  }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // The pixel as 0xRRGGBB.
  std::uint32_t Pixel(int x, int y) const {
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(FImage->data + std::size_t(y) * FImage->bytes_per_line);
    return row[x] & 0xFFFFFFu;
  }
  const char* Data() const { return FImage->data; }
  std::size_t Size() const { return std::size_t(FImage->bytes_per_line) * FHeight; }
  bool UsesShm() const { return FUseShm; }

 private:
  Display* FDisplay;
  Window FRoot = 0;
  int FX, FY, FWidth, FHeight;
  XImage* FImage = nullptr;
  XShmSegmentInfo FShm{};
  bool FUseShm = false;
};

struct Options {
  std::string mode;
  bool any = false;
  int bandRows = 42;
  std::uint32_t color = 0x00FFFF;
  double timeout = 10;
  int pollUs = 1000;
  double seconds = 5;
  double rate = 0;
  int stepsPerPass = 66;
};

Options ParseOptions(int argc, char** argv) {
  if (argc < 2) throw std::runtime_error("usage: saverprobe first-frame|band|screen [options]");
  Options options;
  options.mode = argv[1];
  for (int i = 2; i < argc; ++i) {
    const std::string_view name = argv[i];
    if (name == "--any") {
      options.any = true;
      continue;
    }
    if (i + 1 >= argc) throw std::runtime_error("missing value after " + std::string(name));
    const char* value = argv[++i];
    if (name == "--band-rows" || name == "--rows") {
      options.bandRows = std::atoi(value);
    } else if (name == "--color") {
      options.color = std::uint32_t(std::strtoul(value, nullptr, 16));
    } else if (name == "--timeout") {
      options.timeout = std::atof(value);
    } else if (name == "--poll-us") {
      options.pollUs = std::atoi(value);
    } else if (name == "--seconds") {
      options.seconds = std::atof(value);
    } else if (name == "--rate") {
      options.rate = std::atof(value);
    } else if (name == "--steps-per-pass") {
      options.stepsPerPass = std::atoi(value);
    } else {
      throw std::runtime_error("unknown option " + std::string(name));
    }
  }
  return options;
}

// Polls until the first complete frame. Returns the process exit code.
int FirstFrame(Display* display, const Options& options) {
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  // The clock's glyphs stand in the middle half of the screen, around its vertical centre; the
  // message in the bottom band.
  std::optional<Grabber> whole, centre, band;
  if (options.any) {
    whole.emplace(display, 0, 0, width, height);
  } else {
    centre.emplace(display, width / 4, height / 2 - 40, width / 2, 80);
    band.emplace(display, 0, height - options.bandRows, width, options.bandRows);
  }
  std::printf("ready\n");
  std::fflush(stdout);

  std::int64_t nonBlackUs = 0, clockUs = 0, bandUs = 0;
  long polls = 0;
  const std::int64_t deadline = NowUs(CLOCK_MONOTONIC) + std::int64_t(options.timeout * 1e6);
  while (NowUs(CLOCK_MONOTONIC) < deadline) {
    ++polls;
    if (options.any) {
      whole->Grab();
      const std::int64_t seen = NowUs(CLOCK_REALTIME);
      const auto* pixels = reinterpret_cast<const std::uint32_t*>(whole->Data());
      const std::size_t count = whole->Size() / 4;
      for (std::size_t i = 0; i < count; ++i) {
        if ((pixels[i] & 0xFFFFFFu) != 0) {
          nonBlackUs = seen;
          break;
        }
      }
      if (nonBlackUs != 0) break;
    } else {
      centre->Grab();
      band->Grab();
      const std::int64_t seen = NowUs(CLOCK_REALTIME);
      long clockInk = 0;
      for (int y = 0; y < centre->Height(); ++y) {
        for (int x = 0; x < centre->Width(); ++x) clockInk += centre->Pixel(x, y) != 0;
      }
      long bandInk = 0, messageColor = 0;
      for (int y = 0; y < band->Height(); ++y) {
        for (int x = 0; x < band->Width(); ++x) {
          const std::uint32_t pixel = band->Pixel(x, y);
          bandInk += pixel != 0;
          messageColor += pixel == options.color;
        }
      }
      if (nonBlackUs == 0 && (clockInk > 0 || bandInk > 0)) nonBlackUs = seen;
      // Glyphs cover a part of the region: a region filled all over is a background, not a clock.
      const long centreArea = long(centre->Width()) * centre->Height();
      if (clockUs == 0 && clockInk >= 200 && clockInk < centreArea / 2) clockUs = seen;
      if (bandUs == 0 && messageColor >= 5) bandUs = seen;
      if (clockUs != 0 && bandUs != 0) break;
    }
    if (options.pollUs > 0) SleepUntilUs(NowUs(CLOCK_MONOTONIC) + options.pollUs);
  }
  const std::int64_t completeUs = options.any ? nonBlackUs
                                  : (clockUs != 0 && bandUs != 0) ? std::max(clockUs, bandUs)
                                                                  : 0;
  std::printf("nonblack_us=%lld\nclock_us=%lld\nband_us=%lld\ncomplete_us=%lld\npolls=%ld\n",
              static_cast<long long>(nonBlackUs), static_cast<long long>(clockUs),
              static_cast<long long>(bandUs), static_cast<long long>(completeUs), polls);
  return completeUs != 0 ? 0 : 1;
}

// What one band sample showed: the leftmost and rightmost columns holding a non-background
// pixel, or none.
struct BandSample {
  std::int64_t us;
  std::int16_t left;
  std::int16_t right;
  bool blank;
  bool changed;  // differs from the sample before
};

struct StepDecode {
  long steps = 0;
  // The steps after the first interval that showed one, up to the last such interval, and the
  // time between those two samples: a rate free of the sampling window's ragged ends, which
  // matters when few steps go by.
  long stepsBetween = 0;
  double secondsBetween = 0;
  long intervals = 0;
  long undecodable = 0;  // samples whose text position could not be found
  long offGrid = 0;      // intervals whose shift was not near a whole number of steps
  long maxStepsInInterval = 0;
  int inkWidth = 0;
};

// The band moves the text box from just outside the right edge to just outside the left one in
// K steps (K = steps per pass): at step s its left edge stands at round((1 - s/K) * P) - box,
// with P = box + band width. So the text moves P/K pixels a step, and the shift of the text between
// two samples, in units of P/K, is the number of steps between them, even when the sampler misses
// steps. A shift to the right means a new pass began; a whole pass is added then. This holds while
// fewer than K steps go by between two samples (flagged by maxStepsInInterval).
//
// The text's position is its leftmost ink column; when the text leaves through the left edge, the
// rightmost ink column less the ink width. A blank band is the last step of a pass (the box just
// outside the left edge), or step 0 before the first step.
StepDecode DecodeSteps(const std::vector<BandSample>& samples, int bandWidth, int stepsPerPass) {
  StepDecode result;
  std::map<int, long> widths;
  for (const BandSample& s : samples) {
    if (!s.blank && s.left > 0 && s.right < bandWidth - 1) ++widths[s.right - s.left + 1];
  }
  if (widths.empty()) {
    result.undecodable = long(samples.size());
    return result;
  }
  const int inkWidth =
      std::max_element(widths.begin(), widths.end(),
                       [](const auto& a, const auto& b) { return a.second < b.second; })
          ->first;
  result.inkWidth = inkWidth;
  // The box is the text's advance plus the relief depth on each side: the ink width plus a few
  // pixels. An error of a few pixels here shifts the decoded count by a few hundredths of a step.
  const double path = bandWidth + inkWidth + 2;
  const double stepPx = path / stepsPerPass;

  std::optional<double> previous;
  std::int64_t firstStepUs = -1, lastStepUs = -1;
  long stepsAtFirst = 0, stepsAtLast = 0;
  for (const BandSample& s : samples) {
    double position;
    if (s.blank) {
      position = -inkWidth - 1;
    } else if (s.left > 0) {
      position = s.left;
    } else if (s.right < bandWidth - 1) {
      position = s.right - inkWidth + 1;
    } else {
      ++result.undecodable;
      previous.reset();
      continue;
    }
    if (previous) {
      double shift = *previous - position;
      if (shift < -stepPx / 2) shift += path;
      const double inSteps = shift / stepPx;
      const long whole = std::lround(inSteps);
      if (std::fabs(inSteps - double(whole)) > 0.25) ++result.offGrid;
      result.steps += whole;
      if (whole > 0) {
        if (firstStepUs < 0) {
          firstStepUs = s.us;
          stepsAtFirst = result.steps;
        }
        lastStepUs = s.us;
        stepsAtLast = result.steps;
      }
      result.maxStepsInInterval = std::max(result.maxStepsInInterval, whole);
      ++result.intervals;
    }
    previous = position;
  }
  result.stepsBetween = stepsAtLast - stepsAtFirst;
  result.secondsBetween = double(lastStepUs - firstStepUs) / 1e6;
  return result;
}

int Band(Display* display, const Options& options) {
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  Grabber band(display, 0, height - options.bandRows, width, options.bandRows);
  std::vector<char> previous(band.Size());
  std::vector<std::uint32_t> columns(std::size_t(band.Width()));
  std::vector<BandSample> samples;
  samples.reserve(std::size_t(std::max(1000.0, options.seconds * 20000)));

  const std::int64_t start = NowUs(CLOCK_MONOTONIC);
  const std::int64_t end = start + std::int64_t(options.seconds * 1e6);
  const std::int64_t periodUs = options.rate > 0 ? std::int64_t(1e6 / options.rate) : 0;
  for (std::int64_t next = start;; next += periodUs) {
    if (periodUs > 0) SleepUntilUs(next);
    const std::int64_t now = NowUs(CLOCK_MONOTONIC);
    if (now >= end) break;
    band.Grab();
    std::fill(columns.begin(), columns.end(), 0u);
    for (int y = 0; y < band.Height(); ++y) {
      for (int x = 0; x < band.Width(); ++x) columns[std::size_t(x)] |= band.Pixel(x, y);
    }
    BandSample sample{now, -1, -1, true, false};
    // The band's background is black (ScreenColor 0, the default): any other pixel is ink.
    for (int x = 0; x < band.Width(); ++x) {
      if (columns[std::size_t(x)] == 0) continue;
      if (sample.left < 0) sample.left = std::int16_t(x);
      sample.right = std::int16_t(x);
      sample.blank = false;
    }
    sample.changed =
        !samples.empty() && std::memcmp(previous.data(), band.Data(), band.Size()) != 0;
    std::memcpy(previous.data(), band.Data(), band.Size());
    samples.push_back(sample);
  }

  long changes = 0;
  for (const BandSample& s : samples) changes += s.changed;
  const double elapsed =
      samples.size() > 1 ? double(samples.back().us - samples.front().us) / 1e6 : 0.0;
  const StepDecode decode = DecodeSteps(samples, band.Width(), options.stepsPerPass);
  std::printf("shm=%d\nsamples=%zu\nelapsed_s=%.6f\nsample_rate_hz=%.1f\n", band.UsesShm() ? 1 : 0,
              samples.size(), elapsed, elapsed > 0 ? double(samples.size() - 1) / elapsed : 0.0);
  std::printf("changes=%ld\nchanges_per_s=%.2f\n", changes, elapsed > 0 ? changes / elapsed : 0.0);
  std::printf("ink_width=%d\nsteps=%ld\nsteps_per_s=%.2f\nintervals=%ld\nundecodable=%ld\n"
              "off_grid=%ld\nmax_steps_in_interval=%ld\n",
              decode.inkWidth, decode.steps,
              decode.secondsBetween > 0 ? decode.stepsBetween / decode.secondsBetween : 0.0,
              decode.intervals, decode.undecodable, decode.offGrid, decode.maxStepsInInterval);
  return 0;
}

int WholeScreen(Display* display, const Options& options) {
  const int width = DisplayWidth(display, DefaultScreen(display));
  const int height = DisplayHeight(display, DefaultScreen(display));
  Grabber whole(display, 0, 0, width, height);
  std::vector<char> previous(whole.Size());
  long samples = 0, changes = 0;
  std::int64_t first = 0, last = 0;
  const std::int64_t start = NowUs(CLOCK_MONOTONIC);
  const std::int64_t end = start + std::int64_t(options.seconds * 1e6);
  const std::int64_t periodUs = options.rate > 0 ? std::int64_t(1e6 / options.rate) : 0;
  for (std::int64_t next = start;; next += periodUs) {
    if (periodUs > 0) SleepUntilUs(next);
    const std::int64_t now = NowUs(CLOCK_MONOTONIC);
    if (now >= end) break;
    whole.Grab();
    if (samples > 0 && std::memcmp(previous.data(), whole.Data(), whole.Size()) != 0) ++changes;
    std::memcpy(previous.data(), whole.Data(), whole.Size());
    if (samples == 0) first = now;
    last = now;
    ++samples;
  }
  const double elapsed = double(last - first) / 1e6;
  std::printf("shm=%d\nsamples=%ld\nelapsed_s=%.6f\nsample_rate_hz=%.1f\n", whole.UsesShm() ? 1 : 0,
              samples, elapsed, elapsed > 0 ? double(samples - 1) / elapsed : 0.0);
  std::printf("changes=%ld\nchanges_per_s=%.2f\n", changes, elapsed > 0 ? changes / elapsed : 0.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const Options options = ParseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) throw std::runtime_error("cannot open the display in $DISPLAY");
    int code;
    if (options.mode == "first-frame") {
      code = FirstFrame(display, options);
    } else if (options.mode == "band") {
      code = Band(display, options);
    } else if (options.mode == "screen") {
      code = WholeScreen(display, options);
    } else {
      throw std::runtime_error("unknown mode " + options.mode);
    }
    std::fflush(stdout);
    XCloseDisplay(display);
    return code;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "saverprobe: %s\n", error.what());
    return 2;
  }
}
