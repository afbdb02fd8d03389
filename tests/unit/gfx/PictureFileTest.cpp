// Reading a picture by the kind its name gives: the same picture as Qt's reading by content, for
// files whose name says the truth and for those whose name does not, and without the image format
// plugins of other kinds.
#include "platform/gfx/PictureFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QString>
#include <QTemporaryDir>

namespace {

QString ResourcePath(const char* relative) {
  return QStringLiteral(LUMARIND_SOURCE_DIR "/resources/") + QString::fromLatin1(relative);
}

// A copy of a picture under another name, in folder.
QString CopyAs(const QTemporaryDir& folder, const char* relative, const char* name) {
  const QString copy = folder.filePath(QString::fromLatin1(name));
  EXPECT_TRUE(QFile::copy(ResourcePath(relative), copy));
  return copy;
}

TEST(PictureFileTest, ReadsWhatReadingByContentReads) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  struct Case {
    const char* what;
    QString path;
    bool readable;
  };
  const Case cases[] = {
      {"a BMP named .bmp", ResourcePath("glyphs/test.bmp"), true},
      {"a compiled-in BMP", QStringLiteral(":/glyphs/ok.bmp"), true},
      {"a GIF named .gif", ResourcePath("pictures/about.gif"), true},
      {"a PNG named .bmp", CopyAs(folder, "icons/lumarind-16.png", "icon.bmp"), true},
      {"a BMP with no suffix", CopyAs(folder, "pictures/about.bmp", "about"), true},
      {"a BMP named .xyz", CopyAs(folder, "glyphs/font.bmp", "font.xyz"), true},
      {"no file", folder.filePath(QStringLiteral("missing.bmp")), false},
      {"a file of no picture", CopyAs(folder, "README.md", "text.bmp"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QImage expected(c.path);
    const QImage read = ReadPictureFile(c.path);
    EXPECT_EQ(!read.isNull(), c.readable);
    EXPECT_EQ(read.size(), expected.size());
    EXPECT_EQ(read.convertToFormat(QImage::Format_ARGB32),
              expected.convertToFormat(QImage::Format_ARGB32));
  }
}

// Qt asked to read a BMP by its name alone loads every image format plugin installed, the JPEG
// one among them, before it reads the file itself.
bool JpegPluginLoaded() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
  return maps.readAll().contains("libqjpeg");
}

TEST(PictureFileTest, ReadsABmpWithoutOtherKindsPlugins) {
  if (JpegPluginLoaded()) GTEST_SKIP() << "an earlier test in this process loaded the plugin";
  ASSERT_FALSE(ReadPictureFile(QStringLiteral(":/glyphs/font.bmp")).isNull());
  EXPECT_FALSE(JpegPluginLoaded());
}

}  // namespace
