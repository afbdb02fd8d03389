// Checks the committed pictures in resources/ (drawn by tools/resgen): the exact file layouts
// the program's forms rely on, and the About animation's GIF block structure byte by byte.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QString>
#include <QXmlStreamReader>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

QString resourcePath(const std::string& relative) {
  return QStringLiteral(LUMARIND_SOURCE_DIR "/resources/") + QString::fromStdString(relative);
}

QByteArray readResource(const std::string& relative) {
  QFile file(resourcePath(relative));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

uint32_t le16(const QByteArray& b, qsizetype pos) {
  return static_cast<uint8_t>(b[pos]) | static_cast<uint8_t>(b[pos + 1]) << 8;
}

uint32_t le32(const QByteArray& b, qsizetype pos) { return le16(b, pos) | le16(b, pos + 2) << 16; }

// ---------------------------------------------------------------------------------------------
// BMP files

struct BmpCase {
  std::string file;
  int width;
  int height;
  int bitsPerPixel;
  bool twoStates;  // normal and disabled images side by side
};

const BmpCase kBmps[] = {
    {"glyphs/font.bmp", 20, 20, 4, false},   {"glyphs/color.bmp", 20, 20, 4, false},
    {"glyphs/screen.bmp", 20, 20, 4, false}, {"glyphs/test.bmp", 32, 16, 4, true},
    {"glyphs/ok.bmp", 36, 18, 4, true},      {"glyphs/cancel.bmp", 36, 18, 4, true},
    {"glyphs/help.bmp", 36, 18, 4, true},    {"pictures/about.bmp", 100, 38, 8, false},
};

TEST(ResourcesTest, BmpHeadersGiveSizeDepthAndFullColourTable) {
  for (const BmpCase& c : kBmps) {
    SCOPED_TRACE(c.file);
    const QByteArray b = readResource(c.file);
    ASSERT_GE(b.size(), 54);
    EXPECT_EQ(b.left(2), "BM");
    EXPECT_EQ(le32(b, 2), static_cast<uint32_t>(b.size()));
    const uint32_t dataOffset = le32(b, 10);
    EXPECT_EQ(le32(b, 14), 40u);  // BITMAPINFOHEADER
    EXPECT_EQ(le32(b, 18), static_cast<uint32_t>(c.width));
    EXPECT_EQ(le32(b, 22), static_cast<uint32_t>(c.height));  // positive: bottom-up rows
    EXPECT_EQ(le16(b, 26), 1u);
    EXPECT_EQ(le16(b, 28), static_cast<uint32_t>(c.bitsPerPixel));
    EXPECT_EQ(le32(b, 30), 0u);  // uncompressed
    const uint32_t entries = 1u << c.bitsPerPixel;
    const uint32_t used = le32(b, 46);
    EXPECT_TRUE(used == 0 || used == entries) << "biClrUsed " << used;
    EXPECT_EQ(dataOffset, 14 + 40 + 4 * entries);  // the colour table has every entry
    const uint32_t rowBytes = (c.width * c.bitsPerPixel + 31) / 32 * 4;
    EXPECT_EQ(static_cast<uint32_t>(b.size()), dataOffset + rowBytes * c.height);

    const QImage image(resourcePath(c.file));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(c.width, c.height));
    EXPECT_EQ(image.format(), QImage::Format_Indexed8);
    EXPECT_EQ(image.colorCount(), static_cast<int>(entries));
  }
}

// A button takes a glyph's bottom-left pixel as its transparent colour. That colour must frame
// every image in the file, each image must draw something, and the second image of a two-state
// glyph must look disabled: grey with a white emboss and nothing else.
TEST(ResourcesTest, GlyphsKeepTheTransparentColourRoundEachImage) {
  for (const BmpCase& c : kBmps) {
    if (c.bitsPerPixel != 4) continue;
    SCOPED_TRACE(c.file);
    const QImage image = QImage(resourcePath(c.file)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    const QRgb key = image.pixel(0, image.height() - 1);
    const int states = c.twoStates ? 2 : 1;
    const int w = c.width / states;
    for (int s = 0; s < states; ++s) {
      SCOPED_TRACE(s == 0 ? "normal image" : "disabled image");
      const int left = s * w, right = left + w - 1, bottom = c.height - 1;
      EXPECT_EQ(image.pixel(left, 0), key);
      EXPECT_EQ(image.pixel(right, 0), key);
      EXPECT_EQ(image.pixel(left, bottom), key);
      EXPECT_EQ(image.pixel(right, bottom), key);
      std::set<QRgb> colours;
      for (int y = 0; y < c.height; ++y)
        for (int x = left; x <= right; ++x) colours.insert(image.pixel(x, y));
      colours.erase(key);
      EXPECT_FALSE(colours.empty()) << "the image is blank";
      if (s == 1) {
        EXPECT_EQ(colours, (std::set<QRgb>{qRgb(128, 128, 128), qRgb(255, 255, 255)}));
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Icons

TEST(ResourcesTest, IconsAreRoundFacesOnTransparentSquares) {
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE(size);
    const QImage icon(resourcePath("icons/lumarind-" + std::to_string(size) + ".png"));
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(icon.size(), QSize(size, size));
    ASSERT_TRUE(icon.hasAlphaChannel());
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(size - 1, size - 1)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(size / 2, size / 2)), 255);
  }

  QFile svg(resourcePath("icons/lumarind.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&svg);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  EXPECT_EQ(xml.attributes().value("viewBox"), QStringLiteral("0 0 256 256"));
  while (!xml.atEnd()) xml.readNext();
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

// ---------------------------------------------------------------------------------------------
// The About animation

constexpr int kGifWidth = 222;
constexpr int kGifHeight = 57;
constexpr int kGifFrames = 12;

// Decodes GIF LZW data. Returns the number of indices produced when the stream is well formed:
// it begins with a clear code, never refers to a code not yet defined, and ends with the
// end-of-information code. Returns nothing otherwise.
std::optional<size_t> lzwDecodedLength(const QByteArray& data, int minCodeSize) {
  const int clearCode = 1 << minCodeSize, endCode = clearCode + 1;
  std::vector<size_t> length(4096, 1);  // how many indices each code stands for
  int width = minCodeSize + 1, next = endCode + 1, previous = -1;
  size_t produced = 0;
  bool started = false;
  for (qsizetype bitPos = 0; bitPos + width <= data.size() * 8;) {
    int code = 0;
    for (int i = 0; i < width; ++i, ++bitPos)
      code |= ((static_cast<uint8_t>(data[bitPos / 8]) >> (bitPos % 8)) & 1) << i;
    if (!started && code != clearCode) return std::nullopt;
    started = true;
    if (code == clearCode) {
      width = minCodeSize + 1;
      next = endCode + 1;
      previous = -1;
      continue;
    }
    if (code == endCode) return produced;
    // After a clear only single indices are defined; otherwise `next` itself is allowed (the
    // string just being defined), anything beyond it is not.
    if (previous < 0 ? code >= clearCode : code > next) return std::nullopt;
    const size_t codeLength = code == next ? length[previous] + 1 : length[code];
    if (previous >= 0 && next < 4096) {
      length[next] = length[previous] + 1;
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    produced += codeLength;
    previous = code;
  }
  return std::nullopt;  // ran out of data before the end code
}

struct GifFrameInfo {
  int delay = -1;
  int disposal = -1;
  bool transparent = true;
  int left = -1, top = -1, width = -1, height = -1;
  bool localTable = false;
  int localTableBits = -1;
  bool interlaced = true;
  int minCodeSize = -1;
  std::optional<size_t> pixels;
};

struct GifInfo {
  std::string error;  // empty when the whole file was walked to its trailer
  std::string signature;
  int width = -1, height = -1;
  bool globalTable = true;
  std::vector<GifFrameInfo> frames;
  int otherExtensions = 0;  // application, comment or plain-text blocks
};

// Walks the block structure: header, logical screen descriptor, then graphic control
// extensions, image descriptors (with their colour tables and data sub-blocks) and any other
// extension up to the trailer, which must be the last byte.
GifInfo walkGif(const QByteArray& b) {
  GifInfo info;
  auto fail = [&](const std::string& why) {
    info.error = why;
    return info;
  };
  if (b.size() < 13) return fail("too short for a header");
  info.signature = b.left(6).toStdString();
  info.width = le16(b, 6);
  info.height = le16(b, 8);
  const uint8_t screenFlags = b[10];
  info.globalTable = screenFlags & 0x80;
  qsizetype pos = 13;
  if (info.globalTable) pos += 3 * (2 << (screenFlags & 7));

  auto readSubBlocks = [&](QByteArray* into) {
    while (pos < b.size()) {
      const int n = static_cast<uint8_t>(b[pos++]);
      if (n == 0) return true;
      if (pos + n > b.size()) return false;
      if (into) into->append(b.constData() + pos, n);
      pos += n;
    }
    return false;
  };

  std::optional<GifFrameInfo> pending;  // set by a graphic control extension
  while (pos < b.size()) {
    const uint8_t introducer = b[pos++];
    if (introducer == 0x3b) {
      if (pos != b.size()) return fail("data after the trailer");
      if (pending) return fail("graphic control extension without an image");
      return info;
    }
    if (introducer == 0x21) {
      if (pos >= b.size()) return fail("truncated extension");
      const uint8_t label = b[pos++];
      if (label == 0xf9) {
        if (pos + 6 > b.size() || b[pos] != 4 || b[pos + 5] != 0)
          return fail("malformed graphic control extension");
        if (pending) return fail("two graphic control extensions before one image");
        const uint8_t flags = b[pos + 1];
        pending = GifFrameInfo{};
        pending->disposal = (flags >> 2) & 7;
        pending->transparent = flags & 1;
        pending->delay = le16(b, pos + 2);
        pos += 6;
      } else {
        ++info.otherExtensions;
        if (!readSubBlocks(nullptr)) return fail("truncated extension");
      }
      continue;
    }
    if (introducer != 0x2c) return fail("unknown block " + std::to_string(introducer));
    if (!pending) return fail("image without a graphic control extension");
    if (pos + 9 > b.size()) return fail("truncated image descriptor");
    GifFrameInfo frame = *pending;
    pending.reset();
    frame.left = le16(b, pos);
    frame.top = le16(b, pos + 2);
    frame.width = le16(b, pos + 4);
    frame.height = le16(b, pos + 6);
    const uint8_t flags = b[pos + 8];
    frame.localTable = flags & 0x80;
    frame.interlaced = flags & 0x40;
    frame.localTableBits = (flags & 7) + 1;
    pos += 9;
    if (frame.localTable) pos += 3 * (1 << frame.localTableBits);
    if (pos >= b.size()) return fail("truncated image");
    frame.minCodeSize = static_cast<uint8_t>(b[pos++]);
    QByteArray data;
    if (!readSubBlocks(&data)) return fail("truncated image data");
    if (frame.minCodeSize >= 2 && frame.minCodeSize <= 8)
      frame.pixels = lzwDecodedLength(data, frame.minCodeSize);
    info.frames.push_back(frame);
  }
  return fail("no trailer");
}

TEST(ResourcesTest, AboutGifHasTheExpectedBlockStructure) {
  const QByteArray bytes = readResource("pictures/about.gif");
  ASSERT_FALSE(bytes.isEmpty());
  const GifInfo gif = walkGif(bytes);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.signature, "GIF89a");
  EXPECT_EQ(gif.width, kGifWidth);
  EXPECT_EQ(gif.height, kGifHeight);
  EXPECT_FALSE(gif.globalTable);
  EXPECT_EQ(gif.otherExtensions, 0) << "no looping, comment or text blocks belong here";
  ASSERT_EQ(gif.frames.size(), static_cast<size_t>(kGifFrames));
  for (size_t i = 0; i < gif.frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const GifFrameInfo& f = gif.frames[i];
    EXPECT_EQ(f.delay, 20);
    EXPECT_EQ(f.disposal, 1);
    EXPECT_FALSE(f.transparent);
    EXPECT_EQ(f.left, 0);
    EXPECT_EQ(f.top, 0);
    EXPECT_EQ(f.width, kGifWidth);
    EXPECT_EQ(f.height, kGifHeight);
    EXPECT_TRUE(f.localTable);
    EXPECT_EQ(f.localTableBits, 8);  // 256 entries
    EXPECT_FALSE(f.interlaced);
    EXPECT_EQ(f.minCodeSize, 8);
    ASSERT_TRUE(f.pixels.has_value()) << "the LZW data does not decode";
    EXPECT_EQ(*f.pixels, static_cast<size_t>(kGifWidth * kGifHeight));
  }
}

TEST(ResourcesTest, AboutGifDecodesAsAMovingTwelveFrameAnimation) {
  QImageReader reader(resourcePath("pictures/about.gif"));
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  EXPECT_TRUE(reader.supportsAnimation());
  EXPECT_EQ(reader.imageCount(), kGifFrames);
  QImage previous;
  for (int i = 0; i < kGifFrames; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const QImage frame = reader.read();
    ASSERT_FALSE(frame.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(frame.size(), QSize(kGifWidth, kGifHeight));
    EXPECT_EQ(reader.nextImageDelay(), 200);
    if (!previous.isNull()) {
      EXPECT_NE(frame, previous) << "the picture does not move";
    }
    previous = frame;
  }
  EXPECT_FALSE(reader.canRead()) << "more frames than expected";
}

}  // namespace
