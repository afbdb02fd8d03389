// resgen: draws Lumarind's pictures and writes them under the given resources directory.
//   resgen <resources-dir>
// Every file is read back after writing and compared with what was drawn, so a fault in one of
// the encoders stops the run instead of ending up in the repository.

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>

#include "about.h"
#include "bmp.h"
#include "clockface.h"
#include "gif.h"
#include "glyphs.h"
#include "quantize.h"

namespace {

QString outputDir;

[[noreturn]] void fail(const QString& message) {
  std::fprintf(stderr, "resgen: %s\n", qPrintable(message));
  std::exit(1);
}

QString pathOf(const QString& relative) { return outputDir + '/' + relative; }

void writeFile(const QString& relative, const QByteArray& bytes) {
  const QString path = pathOf(relative);
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    fail("cannot write " + path);
  std::printf("wrote %s (%lld bytes)\n", qPrintable(relative),
              static_cast<long long>(bytes.size()));
}

// True when a decoded image shows exactly the palette image's colours.
bool matches(const QImage& decoded, const IndexedImage& expected) {
  if (decoded.size() != QSize(expected.width, expected.height)) return false;
  const QImage rgb = decoded.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < expected.height; ++y)
    for (int x = 0; x < expected.width; ++x)
      if ((rgb.pixel(x, y) | 0xff000000u) != expected.palette[expected.at(x, y)]) return false;
  return true;
}

// The About frames are too small to fill the LZW table, so the reset that follows a full table
// is exercised here instead, on two 256 x 256 images that fill it many times over: noise (short
// strings) and noisy rings (longer, repeating strings). Qt must decode both exactly.
void checkLzwResets() {
  IndexedImage noise{256, 256, {}, {}}, rings{256, 256, {}, {}};
  for (int i = 0; i < 256; ++i) noise.palette.append(qRgb(i, 255 - i, (i * 7) & 0xff));
  rings.palette = noise.palette;
  uint32_t state = 12345;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      state = state * 1103515245u + 12345u;
      noise.pixels.push_back(static_cast<uint8_t>(state >> 24));
      rings.pixels.push_back(static_cast<uint8_t>((x * x + y * y) / 64 + (state >> 30)));
    }
  }
  for (const IndexedImage* image : {&noise, &rings}) {
    QByteArray bytes = encodeGifAnimation({*image}, 1);
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "GIF");
    if (!matches(reader.read(), *image)) fail("the LZW encoder fails once its table is full");
  }
}

void writeIcons() {
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const QString relative = QString("icons/lumarind-%1.png").arg(size);
    const QImage icon = renderIcon(size);
    QDir().mkpath(pathOf("icons"));
    if (!icon.save(pathOf(relative), "PNG")) fail("cannot write " + relative);
    const QImage back(pathOf(relative));
    if (back.convertToFormat(QImage::Format_ARGB32) != icon) fail(relative + " does not read back");
    std::printf("wrote %s\n", qPrintable(relative));
  }
  writeFile("icons/lumarind.svg", iconSvg());
}

void writeBmp(const QString& relative, const IndexedImage& image, int bitsPerPixel) {
  writeFile(relative, encodeBmp(image, bitsPerPixel));
  QImageReader reader(pathOf(relative), "BMP");
  const QImage back = reader.read();
  if (back.isNull()) fail(relative + ": " + reader.errorString());
  if (!matches(back, image)) fail(relative + " does not read back as drawn");
}

void writeGlyphs() {
  const QList<QRgb> palette = glyphPalette();
  const struct {
    const char* file;
    QImage image;
  } glyphs[] = {
      {"glyphs/font.bmp", fontGlyph()},     {"glyphs/color.bmp", colorGlyph()},
      {"glyphs/screen.bmp", screenGlyph()}, {"glyphs/test.bmp", testGlyph()},
      {"glyphs/ok.bmp", okGlyph()},         {"glyphs/cancel.bmp", cancelGlyph()},
      {"glyphs/help.bmp", helpGlyph()},
  };
  for (const auto& g : glyphs) {
    const IndexedImage indexed = mapToPalette(g.image, palette);
    if (indexed.palette[indexed.at(0, indexed.height - 1)] != glyphKeyColor())
      fail(QString(g.file) + ": the bottom-left pixel is not the key colour");
    writeBmp(g.file, indexed, 4);
  }
}

void writeAbout() {
  writeBmp("pictures/about.bmp", quantizeMedianCut(aboutStill(), 256), 8);

  constexpr int kDelay = 20;  // hundredths of a second
  std::vector<IndexedImage> frames;
  for (const QImage& frame : aboutFrames()) frames.push_back(quantizeMedianCut(frame, 256));
  writeFile("pictures/about.gif", encodeGifAnimation(frames, kDelay));

  QImageReader reader(pathOf("pictures/about.gif"), "GIF");
  if (reader.imageCount() != static_cast<int>(frames.size()))
    fail(QString("about.gif reads back as %1 frames").arg(reader.imageCount()));
  for (size_t i = 0; i < frames.size(); ++i) {
    const QImage frame = reader.read();
    if (frame.isNull()) fail(QString("about.gif frame %1: %2").arg(i).arg(reader.errorString()));
    if (!matches(frame, frames[i])) fail(QString("about.gif frame %1 differs").arg(i));
    if (reader.nextImageDelay() != kDelay * 10)
      fail(QString("about.gif frame %1 has delay %2 ms").arg(i).arg(reader.nextImageDelay()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Painting on QImage needs no display and the lettering uses no system fonts, so a core
  // application (for the image format plugins) is all that is needed.
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: resgen <resources-dir>\n");
    return 2;
  }
  outputDir = QDir::cleanPath(QString::fromLocal8Bit(argv[1]));
  checkLzwResets();
  writeIcons();
  writeGlyphs();
  writeAbout();
  return 0;
}
