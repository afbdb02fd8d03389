// One step of the running label across a full-width band, and beside it the floor of any such step:
// one plain fill of an image of the band's size and one copy of it onto another, with no control,
// no window and no text.
//
// Each step is driven as in the program: the label's timer (on a virtual clock that never moves)
// is running, and its tick handler paints the step at once through the control's synchronous
// repaint. Counters: "us" is microseconds per step (wall time), "x_floor" the ratio to the floor
// of the same band measured in the same run.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <chrono>
#include <map>
#include <memory>
#include <utility>

#include "controls/CRLabel.h"
#include "platform/core/VirtualClock.h"

namespace {

struct Band {
  int width;
  int height;
  int points;
};

// A 60-character message, as the saver composes it.
const QString kMessage =
    QStringLiteral("22/12/2026 13:05:09  Lumarind - have a good day, back soon!!");

// Microseconds per step of each floor, by band width, for the ratios of the label's steps.
std::map<int, double>& Floors() {
  static std::map<int, double> floors;
  return floors;
}

// Runs step for every iteration and reports its wall time per step.
template <class Step>
double Measure(benchmark::State& state, Step&& step) {
  const auto begin = std::chrono::steady_clock::now();
  for (auto _ : state) step();
  const std::chrono::duration<double, std::micro> elapsed =
      std::chrono::steady_clock::now() - begin;
  const double perStep = elapsed.count() / double(state.iterations());
  state.counters["us"] = perStep;
  return perStep;
}

// A top-level window of the band's size, shown and exposed, so that repaints reach its surface.
std::unique_ptr<QWidget> Host(const Band& band) {
  auto host = std::make_unique<QWidget>();
  host->resize(band.width, band.height);
  host->show();
  QCoreApplication::processEvents();
  return host;
}

// The floor: what every step must do whatever it shows, a fill of the whole band and one copy of
// it to where it is shown.
void RunLabelFloor(benchmark::State& state, Band band) {
  QImage picture(band.width, band.height, QImage::Format_RGB32);
  QImage shown(band.width, band.height, QImage::Format_RGB32);
  Floors()[band.width] = Measure(state, [&] {
    picture.fill(Qt::black);
    QPainter(&shown).drawImage(0, 0, picture);
    benchmark::DoNotOptimize(shown.constBits());
  });
}

void RunLabelStep(benchmark::State& state, Band band) {
  VirtualClock clock;
  const ClockOverride useClock(clock);
  const std::unique_ptr<QWidget> host = Host(band);
  auto* label = new TRunLabel(host.get());
  label->SetBounds(0, 0, band.width, band.height);
  label->show();
  label->SetColor(clBlack);
  label->RFont()->SetName(QStringLiteral("arial"));
  label->RFont()->SetSize(band.points);
  label->RFont()->SetStyle(TFont::fsBold);
  label->RFont()->SetColor(clLime);
  label->SetRText(kMessage);
  // The saver starts the next pass from the end of each.
  label->SetOnEnd([label](QObject*) { label->Start(0); });
  label->Start(0);
  // The timer's tick handler, called as the timer calls it, without the clock's own bookkeeping.
  const double perStep = Measure(state, [&] { label->TimerTick(nullptr); });
  state.counters["x_floor"] = perStep / Floors()[band.width];
}

// The floors first: each step's ratio needs the floor of its band.
BENCHMARK_CAPTURE(RunLabelFloor, 1920x42, Band{1920, 42, 16})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RunLabelFloor, 3840x84, Band{3840, 84, 32})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RunLabelStep, 1920x42_16pt, Band{1920, 42, 16})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(RunLabelStep, 3840x84_32pt, Band{3840, 84, 32})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace
