// Loading and saving the seventeen settings through the configuration dialog, over a settings file
// that other programs have grown: a [Config] section with some of the keys at the top, then junk
// lines of every kind (comments, lines without "=", keys of other sections) up to the file's size.
// The time is that of one load or one save ("MB" the file's size); a save includes writing the whole
// file and syncing it to the disk.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "forms/Cfg.h"
#include "platform/gui/Application.h"

namespace {

QByteArray GrownFile(qsizetype size) {
  QByteArray bytes = "[Config]\nEdit1=Hello\nBanner=120\nDate=0\n[Junk]\n";
  bytes.reserve(size + 128);
  for (int line = 0; bytes.size() < size; ++line) {
    switch (line % 4) {
      case 0:
        bytes += "; comment line " + QByteArray::number(line) + " that another editor left\n";
        break;
      case 1:
        bytes += "junk line without an equals sign, number " + QByteArray::number(line) + "\n";
        break;
      case 2:
        bytes += "Key" + QByteArray::number(line) + " = some value of an unrelated key\n";
        break;
      default:
        bytes += "  Banner=" + QByteArray::number(line) + "   \n";
        break;
    }
  }
  return bytes;
}

// A private settings folder holding a grown file, and the application and dialog on it.
struct Setting {
  explicit Setting(qsizetype size) : bytes(GrownFile(size)) {
    qputenv("XDG_CONFIG_HOME", root.path().toLocal8Bit());
    Reset();
    app = std::make_unique<TApplication>();
    app->CreateForm(CfgFrm);
  }
  ~Setting() {
    app.reset();
    qunsetenv("XDG_CONFIG_HOME");
  }
  void Reset() const {
    QFile file(root.path() + QStringLiteral("/halvex.INI"));
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
  }

  QTemporaryDir root;
  QByteArray bytes;
  std::unique_ptr<TApplication> app;
};

void Report(benchmark::State& state, qsizetype size) {
  state.SetBytesProcessed(std::int64_t(state.iterations()) * size);
  state.counters["MB"] = double(size) / 1e6;
}

void SettingsLoad(benchmark::State& state) {
  const Setting setting(qsizetype(state.range(0)) << 20);
  for (auto _ : state) CfgFrm->LoadSettings();
  Report(state, setting.bytes.size());
}

void SettingsSave(benchmark::State& state) {
  const Setting setting(qsizetype(state.range(0)) << 20);
  for (auto _ : state) {
    CfgFrm->SaveSettings();
    state.PauseTiming();
    setting.Reset();
    state.ResumeTiming();
  }
  Report(state, setting.bytes.size());
}

}  // namespace

BENCHMARK(SettingsLoad)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(SettingsSave)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
