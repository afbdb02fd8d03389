// What the saver screen shows, pixel for pixel: every step of a pass of the band, and every second
// of a minute of the clock with random colours and the time in the band. Each picture is compared
// with a hash recorded from the drawing as it stood when the test was written (tests/unit/pixels),
// so that a faster way of producing the pictures cannot change what a user sees.
//
// LUMARIND_RECORD_PIXELS=1 writes the hashes afresh instead of comparing; do that only for a
// change that is meant to look different. A mismatch leaves the picture in the temporary folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScreen>
#include <QStringList>
#include <optional>
#include <ostream>

#include "app/Startup.h"
#include "forms/Scrn.h"
#include "platform/DateTime.h"
#include "platform/Screen.h"
#include "tests/support/Fixtures.h"

namespace {

// The hash of a picture's pixels, row by row, without the padding at the end of each row.
QByteArray PixelHash(const QImage& picture) {
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  QCryptographicHash hash(QCryptographicHash::Sha1);
  for (int y = 0; y < image.height(); ++y) {
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                qsizetype(image.width()) * 4));
  }
  return hash.result().toHex();
}

QString HashFile(const char* scene) {
  return QStringLiteral(LUMARIND_SOURCE_DIR "/tests/unit/pixels/%1.sha1")
      .arg(QString::fromLatin1(scene));
}

bool Recording() { return qEnvironmentVariableIsSet("LUMARIND_RECORD_PIXELS"); }

struct Scene {
  const char* name;
  QByteArray settings;
  QSize screen;
  int interval;  // virtual milliseconds between two pictures
  int pictures;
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

  // What the screen shows now, once every pending repaint has been done. The test platform's screen
  // is 800 x 800, and what lies beyond it is not grabbed: the scenes fit within it.
  QImage OnScreen() {
    QCoreApplication::processEvents();
    return ScrnFrm->screen()->grabWindow(ScrnFrm->winId()).toImage();
  }

  std::optional<ScreenOverride> Screen;
};

TEST_P(ScreenPixelsTest, EveryPictureAsRecorded) {
  const Scene& scene = GetParam();
  QFile file(HashFile(scene.name));
  QStringList recorded;
  if (!Recording()) {
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    recorded = QString::fromLatin1(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    file.close();
    ASSERT_EQ(recorded.size(), scene.pictures + 1) << file.fileName().toStdString();
  }
  Screen.emplace(QRect(QPoint(0, 0), scene.screen));
  WriteSettings("[Config]\n" + scene.settings);
  CreateForms(Mode::Configuration);
  ScrnFrm->Show();

  QStringList hashes;
  for (int i = 0; i <= scene.pictures; ++i) {
    if (i > 0) Clock.Advance(scene.interval);
    const QImage picture = OnScreen();
    const QString hash = QString::fromLatin1(PixelHash(picture));
    hashes.append(hash);
    if (Recording() || hash == recorded[i]) continue;
    const QString saved = QDir::temp().filePath(
        QStringLiteral("%1-%2.png").arg(QString::fromLatin1(scene.name)).arg(i));
    picture.save(saved);
    ADD_FAILURE() << "picture " << i << " (0 is the show) differs; it is in "
                  << saved.toStdString();
  }
  if (Recording()) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(hashes.join(u'\n').toLatin1() + '\n');
    GTEST_SKIP() << "recorded " << hashes.size() << " hashes into "
                 << file.fileName().toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, ScreenPixelsTest,
    ::testing::Values(
        // The defaults: a step every 101 ms. 67 pictures: the show, the 66 steps of the first pass
        // (the clock ticks six times meanwhile), the first step of the next.
        Scene{"defaults_pass", "", QSize(800, 600), 101, 67},
        // A step every 1 ms at the top of a blue screen, the clock at the bottom; two passes.
        Scene{"fast_top_pass", "Banner=200\nBanPos=0\nClockPos=Bottom\nScreenColor=8388608\n",
              QSize(800, 800), 1, 132},
        // A minute of the clock, a picture each second: random screen and clock colours, the date
        // and time in the band, the start-time and date lines.
        Scene{"clock_minute",
              "RandomCB=1\nCloRC=1\nBannerClock=1\nEdit1=Have a good day\nBanner=150\n",
              QSize(640, 480), 1000, 60}),
    CaseName<ScreenPixelsTest::ParamType>);

}  // namespace
