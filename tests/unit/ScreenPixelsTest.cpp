// What the saver screen shows, pixel for pixel: every step of a pass of the band, and every second
// of a minute of the clock with random colours and the time in the band. Each picture is compared
// with one recorded from the drawing as it stood when the test was written (tests/unit/pixels), so
// that a faster way of producing the pictures cannot change what a user sees. A scene is stored as
// its pictures' changes: for each picture the rectangles in which it differs from the one before
// (a line of list.txt, one rectangle for each run of changed rows) and their pixels (NNN-K.png).
//
// Qt rasterises the clock's large glyphs either from its glyph cache or from their outlines, as the
// cache's history in the process has it, and the two differ by a few levels of antialiasing at the
// glyphs' edges (up to 13 of 255 seen). So a channel may differ by up to kTolerance; a glyph one
// pixel out of place, or a colour clearly off, fails.
//
// LUMARIND_RECORD_PIXELS=1 writes the pictures afresh instead of comparing; do that only for a
// change that is meant to look different. A picture that differs is left in the temporary folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>

#include "app/Modes.h"
#include "forms/Scrn.h"
#include "platform/core/DateTime.h"
#include "platform/gui/Screen.h"
#include "tests/support/Fixtures.h"

namespace {

constexpr int kTolerance = 16;

bool Recording() { return qEnvironmentVariableIsSet("LUMARIND_RECORD_PIXELS"); }

// The pixels of two pictures that differ in a channel by more than the tolerance.
int DifferingPixels(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return a.width() * a.height();
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* rowA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rowB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if (std::abs(qRed(rowA[x]) - qRed(rowB[x])) > kTolerance ||
          std::abs(qGreen(rowA[x]) - qGreen(rowB[x])) > kTolerance ||
          std::abs(qBlue(rowA[x]) - qBlue(rowB[x])) > kTolerance) {
        ++count;
      }
    }
  }
  return count;
}

struct Scene {
  const char* name;
  QByteArray settings;
  int interval;  // virtual milliseconds between two pictures
  int pictures;  // after the one of the show
};

void PrintTo(const Scene& scene, std::ostream* out) { *out << scene.name; }

class ScreenPixelsTest : public ApplicationTest, public ::testing::WithParamInterface<Scene> {
 protected:
  void SetUp() override {
    ApplicationTest::SetUp();
    SetCurrentFormats(RegionalFormats(QLocale(QStringLiteral("en_US"))));
    Clock.SetNow(QDateTime(QDate(2026, 12, 22), QTime(13, 5, 9, 340)));
  }
  void TearDown() override {
    App->DestroyForms();
    Screen.reset();
    ApplicationTest::TearDown();
  }

  // What the screen shows now, once every pending repaint has been done: the test platform's
  // screen of 800 x 800, which the maximized saver covers. The saver lays itself out for the
  // smaller screen the platform reports, so that all of it is grabbed. On X11 each control has a
  // window of its own, which Qt paints only when the server has exposed it, some time after the
  // show: until every one is, the picture would lack controls.
  QImage OnScreen() {
    EXPECT_TRUE(QTest::qWaitFor([this] { return EveryWindowExposed(); }, 10000))
        << "a window of the saver was never exposed";
    QCoreApplication::processEvents();
    return ScrnFrm->screen()
        ->grabWindow(ScrnFrm->winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
  }

  bool EveryWindowExposed() const {
    if (!ScrnFrm->windowHandle()->isExposed()) return false;
    const QList<QWidget*> widgets = ScrnFrm->findChildren<QWidget*>();
    return std::all_of(widgets.begin(), widgets.end(), [](const QWidget* widget) {
      return !widget->isVisible() || widget->windowHandle() == nullptr ||
             widget->windowHandle()->isExposed();
    });
  }

  static QString Recorded(const Scene& scene, const QString& file) {
    return QStringLiteral(LUMARIND_SOURCE_DIR "/tests/unit/pixels/%1/%2")
        .arg(QString::fromLatin1(scene.name), file);
  }
  static QString CropFile(int picture, int rect) {
    return QStringLiteral("%1-%2.png").arg(picture, 3, 10, QLatin1Char('0')).arg(rect);
  }

  std::optional<ScreenOverride> Screen;
};

// Where two pictures of one size differ: for each run of rows in which they do, the smallest
// rectangle holding those rows' changes.
std::vector<QRect> ChangedRects(const QImage& before, const QImage& after) {
  std::vector<QRect> rects;
  QRect run;
  for (int y = 0; y < after.height(); ++y) {
    const auto* a = reinterpret_cast<const QRgb*>(before.constScanLine(y));
    const auto* b = reinterpret_cast<const QRgb*>(after.constScanLine(y));
    QRect row;
    for (int x = 0; x < after.width(); ++x) {
      if (a[x] != b[x]) row |= QRect(x, y, 1, 1);
    }
    if (!row.isEmpty()) {
      run |= row;
    } else if (!run.isEmpty()) {
      rects.push_back(std::exchange(run, QRect()));
    }
  }
  if (!run.isEmpty()) rects.push_back(run);
  return rects;
}

TEST_P(ScreenPixelsTest, EveryPictureAsRecorded) {
  const Scene& scene = GetParam();
  Screen.emplace(QRect(0, 0, 640, 400));
  WriteSettings("[Config]\n" + scene.settings);
  CreateForms(Mode::Configuration);
  ScrnFrm->Show();

  QFile list(Recorded(scene, QStringLiteral("list.txt")));
  QStringList changes;
  if (Recording()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(list).absolutePath()));
  } else {
    ASSERT_TRUE(list.open(QIODevice::ReadOnly)) << list.fileName().toStdString();
    changes = QString::fromLatin1(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(changes.size(), scene.pictures + 1);
  }
  QImage previous;  // what the last picture showed
  QImage expected;  // what the recording says it showed
  for (int i = 0; i <= scene.pictures; ++i) {
    if (i > 0) Clock.Advance(scene.interval);
    const QImage picture = OnScreen();
    if (i == 0) {
      previous = expected = QImage(picture.size(), QImage::Format_RGB32);
      previous.fill(Qt::black);
      expected.fill(Qt::black);
    }
    if (Recording()) {
      QStringList line;
      const std::vector<QRect> changed = ChangedRects(previous, picture);
      for (std::size_t k = 0; k < changed.size(); ++k) {
        const QRect& r = changed[k];
        line.append(
            QStringLiteral("%1 %2 %3 %4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()));
        ASSERT_TRUE(picture.copy(r).save(Recorded(scene, CropFile(i, int(k)))));
      }
      changes.append(line.isEmpty() ? QStringLiteral("-") : line.join(u';'));
      previous = picture;
      continue;
    }
    if (changes[i] != u"-") {
      const QStringList rects = changes[i].split(u';');
      for (qsizetype k = 0; k < rects.size(); ++k) {
        const QStringList r = rects[k].split(u' ');
        ASSERT_EQ(r.size(), 4) << changes[i].toStdString();
        const QImage crop =
            QImage(Recorded(scene, CropFile(i, int(k)))).convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(crop.size(), QSize(r[2].toInt(), r[3].toInt()))
            << CropFile(i, int(k)).toStdString();
        QPainter(&expected).drawImage(QPoint(r[0].toInt(), r[1].toInt()), crop);
      }
    }
    const int differing = DifferingPixels(picture, expected);
    if (differing == 0) continue;
    const QString saved = QDir::temp().filePath(
        QStringLiteral("%1-%2.png").arg(QString::fromLatin1(scene.name)).arg(i));
    picture.save(saved);
    ADD_FAILURE() << "picture " << i << " (0 is the show): " << differing
                  << " pixels differ; it is in " << saved.toStdString();
  }
  if (Recording()) {
    ASSERT_TRUE(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    list.write(changes.join(u'\n').toLatin1() + '\n');
    GTEST_SKIP() << "recorded " << scene.pictures + 1 << " pictures";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ScreenPixelsTest,
    ::testing::Values(
        // The defaults: a step every 101 ms. The show, the 66 steps of the first pass (the clock
        // ticks six times meanwhile) and the first step of the next.
        Scene{"defaults_pass", "", 101, 67},
        // A step every 1 ms at the top of a navy screen, the clock at the bottom: a whole pass and
        // the first step of the next, without a tick of the clock.
        Scene{"fast_top_pass", "Banner=200\nBanPos=0\nClockPos=Bottom\nScreenColor=8388608\n", 1,
              67},
        // A minute of the clock, a picture each second: a 36-point clock at the bottom with the
        // start-time and date lines, the date and time in the band beneath.
        Scene{
            "clock_minute",
            "ClockFontSize=36\nClockPos=Bottom\nBannerClock=1\nEdit1=Have a good day\nBanner=150\n",
            1000, 60},
        // Random screen and clock colours for five seconds: the whole screen repainted at every
        // tick.
        Scene{"random_screen", "RandomCB=1\nCloRC=1\n", 1000, 5}),
    CaseName<ScreenPixelsTest::ParamType>);

}  // namespace
