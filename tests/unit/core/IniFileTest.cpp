// The settings file service: the integer conversion, reading by the conventions of hand-edited
// files, writes that change only their own line, text encodings, and atomic, checked writes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/IniFile.h"
#include "platform/core/ProfileFile.h"
#include "tests/support/CoreFixtures.h"

namespace {

// Checks the settings code from the bottom up: text to integer, then the parsed document in
// memory, then TIniFile saving real files in a folder of the test's own. The document tests
// compare the whole output byte for byte, so a change outside the intended line shows. TIniFile
// keeps writes in memory until UpdateFile, after which the file tests look at contents, links,
// permissions, ownership and leftover temporaries. The config folder is set by the fixture's
// SetUp, so a TIniFile has to be made after it.
struct IntegerCase {
  const char* text;
  bool ok;
  int value;
};

class TextToIntegerTest : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(TextToIntegerTest, Converts) {
  const IntegerCase& c = GetParam();
  // A value that no row expects, so a conversion that reports success without storing a result is
  // caught.
  int value = 12345;
  EXPECT_EQ(TextToInteger(QString::fromUtf8(c.text), value), c.ok) << c.text;
  // After a failure the content of value is not checked; callers should not rely on it.
  if (c.ok) {
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Hexadecimal is taken as a 32-bit pattern, so $FFFFFFFF is -1 and 0x80000000 is INT_MIN, while
// decimal 2147483648 is out of range and fails. Leading zeros do not count towards the eight
// digits: $000000010 is 16, but $1FFFFFFFF fails. Blanks may come before the number but not after
// it, and a plus sign is accepted before decimal digits but not before 0x.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextToIntegerTest,
    ::testing::Values(
        IntegerCase{"0", true, 0}, IntegerCase{"42", true, 42}, IntegerCase{"  42", true, 42},
        IntegerCase{"\t7", true, 7}, IntegerCase{"+7", true, 7}, IntegerCase{"-13", true, -13},
        IntegerCase{"$10", true, 16}, IntegerCase{"$ff", true, 255}, IntegerCase{"0x10", true, 16},
        IntegerCase{"0X1f", true, 31}, IntegerCase{"-$10", true, -16},
        IntegerCase{"$FFFFFFFF", true, -1}, IntegerCase{"0x80000000", true, INT_MIN},
        IntegerCase{"$1FFFFFFFF", false, 0}, IntegerCase{"$000000010", true, 16},
        IntegerCase{"2147483647", true, INT_MAX}, IntegerCase{"2147483648", false, 0},
        IntegerCase{"-2147483648", true, INT_MIN}, IntegerCase{"-2147483649", false, 0},
        IntegerCase{"99999999999999999999", false, 0}, IntegerCase{"12abc", false, 0},
        IntegerCase{"1 ", false, 0}, IntegerCase{"1.5", false, 0}, IntegerCase{"", false, 0},
        IntegerCase{" ", false, 0}, IntegerCase{"yes", false, 0}, IntegerCase{"$", false, 0},
        IntegerCase{"-", false, 0}, IntegerCase{"0x", false, 0}, IntegerCase{"+0x10", false, 0},
        IntegerCase{"$g", false, 0}, IntegerCase{"9a", false, 0},
        IntegerCase{"\xd9\xa3", false, 0}),
    CaseName<TextToIntegerTest::ParamType>);

// An empty optional means the key was not found; a key with nothing after its equals sign gives an
// empty string instead.
std::optional<QString> ValueIn(const QByteArray& file, const char* section, const char* key) {
  return ProfileDocument::Parse(file).Value(QString::fromLatin1(section), QString::fromLatin1(key));
}

struct ReadCase {
  const char* name;
  const char* file;
  const char* section;
  const char* key;
  const char* expected;  // nullptr: missing
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, Reads) {
  const ReadCase& c = GetParam();
  const std::optional<QString> value = ValueIn(QByteArray(c.file), c.section, c.key);
  // A null pointer and an empty text are different expectations: the first wants no value, the
  // second a value of length zero.
  if (c.expected == nullptr) {
    EXPECT_FALSE(value.has_value()) << c.name;
  } else {
    ASSERT_TRUE(value.has_value()) << c.name;
    EXPECT_EQ(*value, QString::fromUtf8(c.expected)) << c.name;
  }
}

// Names match in any case, and the first match in file order wins, even when it stands in a later
// section of the same name. Bytes that are valid UTF-8 are read as such, anything else as
// Windows-1252: the byte e9 alone is é, and a final c3 with nothing after it is à and not an
// error. Quotes are stripped only as a pair, which is how blanks at the ends of a value survive.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReadTest,
    ::testing::Values(
        ReadCase{"plain", "[Config]\nBanner=100\n", "Config", "Banner", "100"},
        ReadCase{"names in any case", "[cONFIG]\nbANNER=1\n", "Config", "Banner", "1"},
        ReadCase{"blanks around", "  [ Config ]  \n  Banner  =  7  \n", "Config", "Banner", "7"},
        ReadCase{"empty value", "[Config]\nEdit1=\n", "Config", "Edit1", ""},
        ReadCase{"missing key", "[Config]\nBanner=1\n", "Config", "Edit1", nullptr},
        ReadCase{"missing section", "[Other]\nBanner=1\n", "Config", "Banner", nullptr},
        ReadCase{"key of another section", "[Other]\nBanner=1\n[Config]\n", "Config", "Banner",
                 nullptr},
        ReadCase{"empty file", "", "Config", "Banner", nullptr},
        ReadCase{"comment", "[Config]\n;Banner=1\n", "Config", "Banner", nullptr},
        ReadCase{"first of two", "[Config]\nBanner=1\nBanner=2\n", "Config", "Banner", "1"},
        ReadCase{"second section of the name", "[Config]\n[Other]\n[Config]\nBanner=3\n", "Config",
                 "Banner", "3"},
        ReadCase{"header without bracket", "[Config\nBanner=4\n", "Config", "Banner", "4"},
        ReadCase{"line without equals skipped", "[Config]\ngarbage\nBanner=5\n", "Config", "Banner",
                 "5"},
        ReadCase{"equals in the value", "[Config]\nEdit1=a=b\n", "Config", "Edit1", "a=b"},
        ReadCase{"empty key skipped", "[Config]\n=x\nBanner=6\n", "Config", "Banner", "6"},
        ReadCase{"CRLF", "[Config]\r\nBanner=8\r\n", "Config", "Banner", "8"},
        ReadCase{"no final line break", "[Config]\nBanner=9", "Config", "Banner", "9"},
        ReadCase{"byte order mark", "\xef\xbb\xbf[Config]\nBanner=10\n", "Config", "Banner", "10"},
        ReadCase{"quotes stripped", "[Config]\nEdit1=\"  hi  \"\n", "Config", "Edit1", "  hi  "},
        ReadCase{"one quote kept", "[Config]\nEdit1=\"hi\n", "Config", "Edit1", "\"hi"},
        ReadCase{"UTF-8", "[Config]\nEdit1=caf\xc3\xa9 \xe2\x82\xac\n", "Config", "Edit1",
                 "caf\xc3\xa9 \xe2\x82\xac"},
        ReadCase{"Windows-1252", "[Config]\nEdit1=caf\xe9 \x80\n", "Config", "Edit1",
                 "caf\xc3\xa9 \xe2\x82\xac"},
        ReadCase{"UTF-8 cut short is Windows-1252", "[Config]\nEdit1=caf\xc3", "Config", "Edit1",
                 "caf\xc3\x83"},
        ReadCase{"lone CR", "[Config]\rDate=0\rBanner=12\r", "Config", "Banner", "12"},
        ReadCase{"lone CR, no final break", "; x\r[Config]\rBanner=13", "Config", "Banner", "13"},
        ReadCase{"mixed breaks", "[Config]\r\nDate=0\rBanner=14\n", "Config", "Banner", "14"},
        ReadCase{"binary bytes around", "\x01\x02\xff\n[Config]\nBanner=11\n\x00\x7f\n", "Config",
                 "Banner", "11"}),
    CaseName<ProfileReadTest::ParamType>);

struct WriteCase {
  const char* name;
  const char* before;
  const char* key;
  // Given in UTF-8 whatever the encoding of the file, which the document has to convert to.
  const char* value;
  // The entire file expected, including line breaks and encoding.
  const char* after;
};

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

// The section is Config in each case; the rows vary what surrounds it.
TEST_P(ProfileWriteTest, ChangesOnlyItsLine) {
  const WriteCase& c = GetParam();
  ProfileDocument document = ProfileDocument::Parse(QByteArray(c.before));
  document.SetValue(QStringLiteral("Config"), QString::fromLatin1(c.key),
                    QString::fromUtf8(c.value));
  EXPECT_EQ(document.Bytes(), QByteArray(c.after)) << c.name;
}

// A replaced line is written anew, so its indentation, the old spelling of the key and a trailing
// comment go with the old value. A new key follows the last key of the first section of that name,
// ahead of blank lines and comments, and uses the first line break found in the file. Each CR or
// LF inside a value becomes one blank, so CR LF leaves two. A character that Windows-1252 lacks
// moves the whole file to UTF-8: the e9 bytes in an untouched comment become c3 a9.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileWriteTest,
    ::testing::Values(
        WriteCase{"new file", "", "Banner", "100", "[Config]\nBanner=100\n"},
        WriteCase{"replaced where it stands", "; mine\n[Config]\n  banner = 5  ; x\nDate=1\n",
                  "Banner", "100", "; mine\n[Config]\nBanner=100\nDate=1\n"},
        WriteCase{"added after the section's last key",
                  "[Config]\nDate=1\n\n; next\n[Other]\nk=v\n", "Banner", "7",
                  "[Config]\nDate=1\nBanner=7\n\n; next\n[Other]\nk=v\n"},
        WriteCase{"added under a bare header", "[Config]\n[Other]\n", "Banner", "7",
                  "[Config]\nBanner=7\n[Other]\n"},
        WriteCase{"section added at the end", "[Other]\nk=v", "Banner", "7",
                  "[Other]\nk=v\n[Config]\nBanner=7\n"},
        WriteCase{"line breaks kept", "[Config]\r\nDate=1\r\n", "Banner", "7",
                  "[Config]\r\nDate=1\r\nBanner=7\r\n"},
        WriteCase{"mixed line breaks: the first one for new lines", "[Config]\r\nDate=1\n",
                  "Banner", "7", "[Config]\r\nDate=1\nBanner=7\r\n"},
        WriteCase{"added after a last line without a break", "[Config]\nDate=1", "Banner", "7",
                  "[Config]\nDate=1\nBanner=7\n"},
        WriteCase{"lone CR kept", "[Config]\rDate=1\r[Other]\rk=v", "Banner", "7",
                  "[Config]\rDate=1\rBanner=7\r[Other]\rk=v"},
        WriteCase{"lone CR replaced in place", "[Config]\rBanner=1\rDate=1\r", "Banner", "7",
                  "[Config]\rBanner=7\rDate=1\r"},
        WriteCase{"after the first of two sections",
                  "[Config]\nDate=1\n; end\n[Other]\nk=v\n[Config]\nCloRC=0\n", "Banner", "7",
                  "[Config]\nDate=1\nBanner=7\n; end\n[Other]\nk=v\n[Config]\nCloRC=0\n"},
        WriteCase{"replaced in the second of two sections",
                  "[Config]\nDate=1\n[Config]\nBanner=1\n", "Banner", "7",
                  "[Config]\nDate=1\n[Config]\nBanner=7\n"},
        WriteCase{"line breaks in a value become blanks", "", "Edit1", "a\nb\r\nc",
                  "[Config]\nEdit1=a b  c\n"},
        WriteCase{"blanks at the ends kept by quotes", "", "Edit1", " hi ",
                  "[Config]\nEdit1=\" hi \"\n"},
        WriteCase{"quotes kept by quotes", "", "Edit1", "\"hi\"", "[Config]\nEdit1=\"\"hi\"\"\n"},
        WriteCase{"Windows-1252 stays so", "[Config]\nEdit1=caf\xe9\nDate=1\n", "Edit1",
                  "\xe2\x82\xac", "[Config]\nEdit1=\x80\nDate=1\n"},
        WriteCase{"Windows-1252 keeps its last character", "[Config]\nEdit1=caf\xe9\n", "Edit1",
                  "\xc3\xbf", "[Config]\nEdit1=\xff\n"},
        WriteCase{"Windows-1252 moves to UTF-8 for other characters",
                  "; \xe9t\xe9\n[Config]\nEdit1=x\n", "Edit1", "\xe2\x9c\x93",
                  "; \xc3\xa9t\xc3\xa9\n[Config]\nEdit1=\xe2\x9c\x93\n"}),
    CaseName<ProfileWriteTest::ParamType>);

TEST(ProfileValue, EveryWrittenValueReadsBack) {
  QStringList values;
  // Values that look like syntax, or that trimming and quote stripping would alter. The text
  // "quoted" is written inside a second pair of quotes, so that reading strips only the added
  // pair.
  for (const char* text : {"", " ", "plain", "  two  ", "\"quoted\"", "\"", "a\"b", "x=y", ";not",
                           "[not]", "caf\xc3\xa9", "tab\tinside"}) {
    values.append(QString::fromUtf8(text));
  }
  // The longest message of the character that takes most bytes in UTF-8.
  values.append(QString(255, QChar(0x20AC)));
  // The last value is 255 characters of three bytes each, 765 bytes on one line.
  for (const QString& value : values) {
    ProfileDocument document = ProfileDocument::Parse({});
    document.SetValue(QStringLiteral("Config"), QStringLiteral("Edit1"), value);
    // The fallback text differs from every value in the list, so a lost key cannot pass for the
    // empty string.
    EXPECT_EQ(ProfileDocument::Parse(document.Bytes())
                  .Value(QStringLiteral("Config"), QStringLiteral("Edit1"))
                  .value_or(QStringLiteral("<missing>")),
              value)
        << value.toStdString();
  }
}

// A file in UTF-16 with its byte-order mark, in either byte order.
QByteArray Utf16(const QString& text, bool bigEndian) {
  QByteArray bytes = bigEndian ? QByteArray("\xfe\xff", 2) : QByteArray("\xff\xfe", 2);
  // Goes by UTF-16 unit and not by character, so a lone surrogate passes through unchanged, which
  // the test of undecodable bytes needs. The bytes are split by hand to be independent of the
  // machine's order: '[' is 5b 00 in little endian and 00 5b in big endian.
  for (const QChar c : text) {
    const char high = char(c.unicode() >> 8);
    const char low = char(c.unicode() & 0xFF);
    bytes.append(bigEndian ? high : low);
    bytes.append(bigEndian ? low : high);
  }
  return bytes;
}

TEST(ProfileUtf16, ReadsAndWritesBackInItsByteOrder) {
  for (const bool bigEndian : {false, true}) {
    const QString before = QStringLiteral(
        "; caf\u00e9 \u2713\r\n[Config]\r\nEdit1=\u00e9t\u00e9 \u20ac\r\n"
        "Banner=150\r\n[Other]\r\nk=v\r\n");
    ProfileDocument document = ProfileDocument::Parse(Utf16(before, bigEndian));
    EXPECT_EQ(document.Value(QStringLiteral("Config"), QStringLiteral("Edit1")),
              QStringLiteral("\u00e9t\u00e9 \u20ac"))
        << bigEndian;
    EXPECT_EQ(document.Value(QStringLiteral("Config"), QStringLiteral("Banner")),
              QStringLiteral("150"));
    // Banner exists and is replaced where it stands; Date is new and goes after it, as the
    // section's last key. Its value is outside Windows-1252 but needs no change of encoding here.
    document.SetValue(QStringLiteral("Config"), QStringLiteral("Banner"), QStringLiteral("10"));
    document.SetValue(QStringLiteral("Config"), QStringLiteral("Date"), QStringLiteral("\u2713"));
    const QString after = QStringLiteral(
        "; caf\u00e9 \u2713\r\n[Config]\r\nEdit1=\u00e9t\u00e9 \u20ac\r\n"
        "Banner=10\r\nDate=\u2713\r\n[Other]\r\nk=v\r\n");
    // Comparing bytes also covers the byte-order mark and the CR LF of the added line.
    EXPECT_EQ(document.Bytes(), Utf16(after, bigEndian)) << bigEndian;
  }
}

// Bytes the reader cannot make sense of as UTF-16 (a lone surrogate, an odd last byte) are kept.
TEST(ProfileUtf16, KeepsWhatItCannotDecode) {
  // The surrogate stands inside a value, and the extra z makes the length odd, so the last byte is
  // half a unit.
  const QByteArray bytes =
      Utf16(QStringLiteral("[Config]\nX=") + QChar(0xD800) + u'\n', false) + 'z';
  ProfileDocument document = ProfileDocument::Parse(bytes);
  EXPECT_EQ(document.Bytes(), bytes);
  // Adding a key forces the text to be changed around the bad data: the new line goes after X, the
  // surrogate keeps its code, and the odd byte stays last.
  document.SetValue(QStringLiteral("Config"), QStringLiteral("Banner"), QStringLiteral("1"));
  EXPECT_EQ(document.Bytes(),
            Utf16(QStringLiteral("[Config]\nX=") + QChar(0xD800) + QStringLiteral("\nBanner=1\n"),
                  false) +
                'z');
}

class IniFileTest : public IsolatedTest {
 protected:
  // Made after SetUp has pointed the config folder at this test's own.
  static TIniFile Ini() { return TIniFile(QStringLiteral("halvex.INI")); }
  // Makes a TIniFile of its own for each save, so nothing is carried over in memory from an
  // earlier call.
  void WriteBanner(int value) const {
    TIniFile ini = Ini();
    ini.WriteInteger(Config, QStringLiteral("Banner"), value);
    ini.UpdateFile();
  }
  const QString Config = QStringLiteral("Config");
};

TEST_F(IniFileTest, BareNameLivesInTheConfigFolder) {
  EXPECT_EQ(Ini().Path(), SettingsPath());
  // A relative XDG_CONFIG_HOME is not valid under the XDG base directory rules, so it is ignored
  // and the folder falls back to .config under HOME, just as when the variable is unset.
  qputenv("XDG_CONFIG_HOME", "relative/path");
  const QByteArray home = qgetenv("HOME");
  EXPECT_EQ(TIniFile(QStringLiteral("halvex.INI")).Path(),
            QString::fromLocal8Bit(home) + QStringLiteral("/.config/halvex.INI"));
  qunsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(TIniFile(QStringLiteral("halvex.INI")).Path(),
            QString::fromLocal8Bit(home) + QStringLiteral("/.config/halvex.INI"));

  // Without HOME the password database names the home folder.
  qunsetenv("HOME");
  const passwd* user = ::getpwuid(::getuid());
  ASSERT_NE(user, nullptr);
  // The path is worked out while HOME is absent, and HOME is put back before the comparison so
  // that a failed check cannot leave it unset.
  const QString path = TIniFile(QStringLiteral("halvex.INI")).Path();
  qputenv("HOME", home);
  EXPECT_EQ(path, QFile::decodeName(user->pw_dir) + QStringLiteral("/.config/halvex.INI"));
}

TEST_F(IniFileTest, MissingFileGivesDefaults) {
  EXPECT_EQ(Ini().ReadString(Config, QStringLiteral("Edit1"), QStringLiteral("Coming soon")),
            QStringLiteral("Coming soon"));
  EXPECT_EQ(Ini().ReadInteger(Config, QStringLiteral("Banner"), 100), 100);
  EXPECT_TRUE(Ini().ReadBool(Config, QStringLiteral("Date"), true));
  // Reading defaults must not create the file as a side effect.
  EXPECT_FALSE(SettingsExist());
}

TEST_F(IniFileTest, EmptyValueIsEmptyTextButDefaultNumber) {
  WriteSettings("[Config]\nEdit1=\nBanner=\nDate=\n");
  // A key that is present with no text counts as a stored empty string, so the default is not
  // used. The number and the bool below do fall back, because an empty text converts to neither.
  EXPECT_EQ(Ini().ReadString(Config, QStringLiteral("Edit1"), QStringLiteral("Coming soon")),
            QString());
  EXPECT_EQ(Ini().ReadInteger(Config, QStringLiteral("Banner"), 100), 100);
  EXPECT_TRUE(Ini().ReadBool(Config, QStringLiteral("Date"), true));
}

TEST_F(IniFileTest, TextsAreCutAt255CharactersNeverInsideOne) {
  const QString emoji = QString::fromUtf8("\xf0\x9f\x98\x80");  // two UTF-16 units
  // B holds 254 letters and then three emoji of two UTF-16 units each. The limit counts
  // characters: one emoji makes 255 characters in 256 units, so it is kept whole and the other two
  // are dropped. A cut at 255 units would leave half a surrogate pair.
  WriteSettings("[Config]\nA=" + QByteArray(300, 'x') + "\nB=" + QByteArray(254, 'y') +
                emoji.repeated(3).toUtf8() + "\n");
  EXPECT_EQ(Ini().ReadString(Config, QStringLiteral("A"), {}), QString(255, u'x'));
  EXPECT_EQ(Ini().ReadString(Config, QStringLiteral("B"), {}), QString(254, u'y') + emoji);
}

TEST_F(IniFileTest, WritesCreateFolderAndFile) {
  // The folder itself is gone, so the save has to create it before the file.
  QDir(ConfigDir()).removeRecursively();
  TIniFile ini = Ini();
  ini.WriteInteger(Config, QStringLiteral("Banner"), -5);
  ini.WriteBool(Config, QStringLiteral("Date"), false);
  EXPECT_EQ(ini.ReadInteger(Config, QStringLiteral("Banner"), 0), -5) << "reads see the writes";
  EXPECT_FALSE(SettingsExist()) << "nothing is written before UpdateFile";
  ini.UpdateFile();
  EXPECT_EQ(ReadSettings(), QByteArray("[Config]\nBanner=-5\nDate=0\n"));
}

TEST_F(IniFileTest, WriteKeepsPermissionsAndLinks) {
  WriteSettings("[Config]\nBanner=1\n");
  // A mode unlike the usual 0644, so that a new file put in the old one's place without copying
  // the mode would show.
  ASSERT_EQ(::chmod(QFile::encodeName(SettingsPath()).constData(), 0640), 0);
  WriteBanner(2);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(SettingsPath()).constData(), &info), 0);
  // The mask leaves out the file type bits that st_mode also holds.
  EXPECT_EQ(info.st_mode & 0777, 0640u);

  // A settings file kept elsewhere and linked in stays linked; its target is written.
  const QString target = ConfigDir() + QStringLiteral("/real.ini");
  ASSERT_TRUE(QFile::rename(SettingsPath(), target));
  ASSERT_TRUE(QFile::link(target, SettingsPath()));
  WriteBanner(3);
  // A save that renamed a new file onto this path would replace the link with a plain file and
  // leave the target as it was.
  EXPECT_TRUE(QFileInfo(SettingsPath()).isSymLink());
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[Config]\nBanner=3\n"));
}

struct FailureCase {
  const char* name;
  // Spoils the place where the file is saved, after one good save. A plain function pointer is
  // enough because the lambdas capture nothing.
  void (*prepare)(const QString& configDir, const QString& settingsPath);
};

class IniWriteFailureTest : public IsolatedTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(IniWriteFailureTest, RaisesUnableToWriteAndKeepsThePreviousFile) {
  TIniFile ini(QStringLiteral("halvex.INI"));
  ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Banner"), 1);
  // The first save has to succeed: it provides the content that must survive and shows that the
  // later error comes from prepare.
  ini.UpdateFile();
  const QByteArray before = ReadSettings();
  GetParam().prepare(ConfigDir(), SettingsPath());
  // Both calls are inside the try, so the error may come from either the write or the update.
  try {
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Date"), 1);
    ini.UpdateFile();
    FAIL() << GetParam().name << ": no error";
  } catch (const EIniFileException& error) {
    // The message gives the name as it was passed to the constructor, not the full path.
    EXPECT_EQ(error.Message(), QStringLiteral("Unable to write to halvex.INI"));
  }
  ::chmod(QFile::encodeName(SettingsPath()).constData(), 0644);
  // Only the read-only case still has a regular file here; the other two have put a folder or
  // nothing at this path, so there is no content to compare.
  if (QFileInfo(SettingsPath()).isFile()) {
    EXPECT_EQ(ReadSettings(), before) << GetParam().name;
  }
}

// Renaming a new file over an old one needs write permission on the folder only, so a save that
// works that way must look at the mode of the file itself for the 0444 case to fail.
INSTANTIATE_TEST_SUITE_P(Cases, IniWriteFailureTest,
                         ::testing::Values(FailureCase{"read-only file",
                                                       [](const QString&, const QString& path) {
                                                         ::chmod(
                                                             QFile::encodeName(path).constData(),
                                                             0444);
                                                       }},
                                           FailureCase{"file is a folder",
                                                       [](const QString&, const QString& path) {
                                                         QFile::remove(path);
                                                         QDir().mkpath(path);
                                                       }},
                                           FailureCase{"folder is a file",
                                                       [](const QString& dir, const QString&) {
                                                         QDir(dir).removeRecursively();
                                                         QFile file(dir);
                                                         // Opening for writing creates an empty plain file
                                                         // under the folder's name, so no path below it can
                                                         // exist.
                                                         file.open(QIODevice::WriteOnly);
                                                       }}),
                         CaseName<IniWriteFailureTest::ParamType>);

// Saves are killed again and again in the middle; every file left behind must read whole.
TEST_F(IniFileTest, KilledSavesNeverLeaveAHalfWrittenFile) {
  for (int attempt = 0; attempt < 20; ++attempt) {
    QProcess writer;
    writer.start(QStringLiteral(INI_STRESS_BINARY), {});
    ASSERT_TRUE(writer.waitForStarted());
    // Waits for the writer's first output before the clock starts, so that start-up time does not
    // use up the delay. The delay then grows by 3 ms per attempt, from 0 to 57 ms.
    ASSERT_TRUE(writer.waitForReadyRead(10000));
    // A different moment in the stream of writes each attempt.
    writer.waitForFinished(attempt * 3);
    // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up.
    SignalProcess(writer.processId(), SIGKILL);
    writer.waitForFinished();

    const ProfileDocument document = ProfileDocument::Parse(ReadSettings());
    for (int key = 0; key < 17; ++key) {
      const QString value =
          document.Value(QStringLiteral("Config"), QStringLiteral("Key%1").arg(key))
              .value_or(QStringLiteral("<missing>"));
      // Takes the second word as the round number: "round 7 round 7 " gives 7. The whole value
      // must then be that phrase 20 times, so a cut or mixed value fails, and so does a missing
      // key, whose fallback has no second word.
      const QString round = value.section(u' ', 1, 1);
      ASSERT_EQ(value, QStringLiteral("round %1 ").arg(round).repeated(20))
          << "attempt " << attempt << " key " << key;
    }
  }
}

}  // namespace

namespace {

// A link to a settings file that is not there yet, such as one a dotfiles folder will hold: the
// save makes the file at the link's target and the link stays.
struct DanglingLinkCase {
  const char* name;
  // A leading slash marks the absolute case; the test puts the path of the dot folder in front of
  // it, since that is known only at run time.
  const char* link;  // what the link holds; relative to the settings folder when not absolute
};

class DanglingLinkTest : public IsolatedTest,
                         public ::testing::WithParamInterface<DanglingLinkCase> {};

TEST_P(DanglingLinkTest, SaveMakesTheFileAtTheTarget) {
  const QString dot = ConfigDir() + QStringLiteral("/dot");
  // The target's folder exists but the file in it does not, so the link dangles until the save.
  ASSERT_TRUE(QDir().mkpath(dot));
  const QString link = QString::fromLatin1(GetParam().link);
  // A relative link is resolved from the folder that holds the link, here the settings folder, and
  // not from the working directory.
  ASSERT_TRUE(QFile::link(link.startsWith(u'/') ? dot + link : link, SettingsPath()));
  TIniFile ini(QStringLiteral("halvex.INI"));
  ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Banner"), 7);
  ini.UpdateFile();
  EXPECT_TRUE(QFileInfo(SettingsPath()).isSymLink());
  // Read by its real path and not through the link, which shows that the file was made at the
  // target.
  QFile file(dot + QStringLiteral("/halvex.INI"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("[Config]\nBanner=7\n"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DanglingLinkTest,
                         ::testing::Values(DanglingLinkCase{"absolute", "/halvex.INI"},
                                           DanglingLinkCase{"relative", "dot/halvex.INI"},
                                           DanglingLinkCase{"relative with dots",
                                                            "./dot/../dot/halvex.INI"}),
                         CaseName<DanglingLinkTest::ParamType>);

// Each test gives an existing file some property, saves over it and checks that the property is
// still there. The file is written in SetUp, since a file made by the save itself would have
// nothing to keep.
class SaveKeepsTest : public IsolatedTest {
 protected:
  void SetUp() override {
    IsolatedTest::SetUp();
    WriteSettings("[Config]\nBanner=1\n");
  }
  // Also checks the new content, so a property cannot appear kept merely because nothing was
  // written.
  void Save() const {
    TIniFile ini(QStringLiteral("halvex.INI"));
    ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Banner"), 2);
    ini.UpdateFile();
    EXPECT_EQ(ReadSettings(), QByteArray("[Config]\nBanner=2\n"));
  }
  struct stat Info() const {
    struct stat info {};
    // On failure the structure stays zeroed and the test goes on, so the checks after it compare
    // against zeros.
    EXPECT_EQ(::stat(Name().constData(), &info), 0);
    return info;
  }
  QByteArray Attribute(const char* attribute) const {
    char value[256];
    const ssize_t size = ::getxattr(Name().constData(), attribute, value, sizeof value);
    // A failed read gives an empty array, which differs from the non-empty values the test
    // expects.
    return size < 0 ? QByteArray() : QByteArray(value, size);
  }
  QByteArray Name() const { return QFile::encodeName(SettingsPath()); }
};

// Another user's file saved by root, as after "sudo -E vantrel": it stays that user's.
TEST_F(SaveKeepsTest, OwnerAndGroup) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give the file to another user";
  ASSERT_EQ(::chown(Name().constData(), 65534, 65534), 0);
  Save();
  EXPECT_EQ(Info().st_uid, 65534u);
  EXPECT_EQ(Info().st_gid, 65534u);
}

// An ordinary user may give a file any group of theirs: the save keeps it.
TEST_F(SaveKeepsTest, GroupOfTheUser) {
  // The first call, with size 0, only returns the number of groups. The extra element keeps the
  // vector from being empty, as a size of 0 would make the second call count again instead of
  // filling it; the resize then trims to what was filled.
  std::vector<gid_t> groups(std::size_t(::getgroups(0, nullptr)) + 1);
  groups.resize(std::size_t(::getgroups(int(groups.size()), groups.data())));
  const auto other =
      std::find_if(groups.begin(), groups.end(), [](gid_t group) { return group != ::getegid(); });
  // Root can give the file to any group and so needs no second group of its own.
  if (::geteuid() != 0 && other == groups.end()) {
    GTEST_SKIP() << "this user has no second group to give the file";
  }
  const gid_t group = ::geteuid() == 0 ? 65534 : *other;
  // An owner of -1 tells chown to leave the owner as it is and change the group alone.
  ASSERT_EQ(::chown(Name().constData(), uid_t(-1), group), 0);
  Save();
  EXPECT_EQ(Info().st_uid, ::geteuid());
  EXPECT_EQ(Info().st_gid, group);
}

// An access ACL in the kernel's form: version 2, then a tag, permissions and id per entry.
QByteArray Acl(std::initializer_list<std::array<quint32, 3>> entries) {
  QByteArray acl;
  const auto put = [&acl](quint32 value, int bytes) {
    // Writes the lowest byte first, as this attribute requires on any machine: put(2, 4) gives 02
    // 00 00 00. With four bytes of header and eight per entry, five entries take 44 bytes.
    for (int i = 0; i < bytes; ++i) acl.append(char((value >> (8 * i)) & 0xFF));
  };
  put(2, 4);
  for (const auto& [tag, permissions, id] : entries) {
    put(tag, 2);
    put(permissions, 2);
    put(id, 4);
  }
  return acl;
}

TEST_F(SaveKeepsTest, AclAndUserAttributes) {
  // The id of entries that name no particular user or group.
  constexpr quint32 kNoId = 0xFFFFFFFF;
  // rw for the owner, r for user 65534 and the group (the mask), nothing for others.
  const QByteArray acl = Acl(
      {{0x01, 6, kNoId}, {0x02, 4, 65534}, {0x04, 4, kNoId}, {0x10, 4, kNoId}, {0x20, 0, kNoId}});
  // Not every file system stores these attributes, so a refusal of either one skips the test
  // instead of failing it.
  if (::setxattr(Name().constData(), "system.posix_acl_access", acl.constData(),
                 std::size_t(acl.size()), 0) != 0 ||
      ::setxattr(Name().constData(), "user.origin", "dotfiles", 8, 0) != 0) {
    GTEST_SKIP() << "the test folder's file system keeps no ACL or user attributes: "
                 << std::strerror(errno);
  }
  Save();
  EXPECT_EQ(Attribute("system.posix_acl_access"), acl);
  EXPECT_EQ(Attribute("user.origin"), QByteArray("dotfiles"));
  // With an ACL the group digit of the mode shows the mask: 6 for the owner, 4 for the mask and 0
  // for others give 0640.
  EXPECT_EQ(Info().st_mode & 0777, 0640u);
}

// Temporaries beside the settings file: the next save removes those of this user's saves that
// crashed, and nothing else.
struct TemporaryCase {
  const char* name;
  const char* file;
  // Counted back from the present and set as the file's times, so the test does not have to wait.
  int ageSeconds;
  bool locked;      // a save holds it: one still running
  bool otherUsers;  // it belongs to another user
  bool removed;
};

class StaleTemporaryTest : public IsolatedTest,
                           public ::testing::WithParamInterface<TemporaryCase> {};

TEST_P(StaleTemporaryTest, NextSaveRemovesOnlyCrashedSavesOfItsOwn) {
  const TemporaryCase& c = GetParam();
  if (c.otherUsers && ::geteuid() != 0) GTEST_SKIP() << "only root can plant another user's file";
  const QString path = ConfigDir() + u'/' + QString::fromLatin1(c.file);
  const QByteArray name = QFile::encodeName(path);
  // The descriptor stays open until after the save, because closing it would release the lock that
  // marks a running save.
  const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "half a file", 11), 11);
  if (c.locked) {
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  }
  if (c.otherUsers) {
    ASSERT_EQ(::fchown(fd, 65534, 65534), 0);
  }
  // The times are set after the write, which would otherwise bring the modification time back to
  // the present.
  const timespec then{::time(nullptr) - c.ageSeconds, 0};
  const timespec times[2] = {then, then};
  ASSERT_EQ(::futimens(fd, times), 0);

  TIniFile ini(QStringLiteral("halvex.INI"));
  ini.WriteInteger(QStringLiteral("Config"), QStringLiteral("Banner"), 1);
  ini.UpdateFile();
  ::close(fd);
  EXPECT_EQ(QFile::exists(path), !c.removed);
  EXPECT_EQ(ReadSettings(), QByteArray("[Config]\nBanner=1\n"));
  // Just the settings file is left when the temporary was removed, or the two of them when it was
  // kept. QDir::Hidden is needed to count names with a leading dot.
  EXPECT_EQ(QDir(ConfigDir()).entryList(QDir::Files | QDir::Hidden).size(), c.removed ? 1 : 2)
      << "the save leaves no temporary of its own";
}

// The first two rows are removed; each of the others breaks one condition. The name must be a dot,
// the settings file's name and eight lowercase hexadecimal digits, and the file must be unlocked,
// owned by this user and not fresh. An age of 120 seconds is enough and 0 is not, so the limit
// lies between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, StaleTemporaryTest,
    ::testing::Values(
        TemporaryCase{"crashed save", ".halvex.INI.0123abcd", 3600, false, false, true},
        TemporaryCase{"crashed two minutes ago", ".halvex.INI.89abcdef", 120, false, false, true},
        TemporaryCase{"just made", ".halvex.INI.0123abcd", 0, false, false, false},
        TemporaryCase{"save still running", ".halvex.INI.0123abcd", 3600, true, false, false},
        TemporaryCase{"another user's", ".halvex.INI.0123abcd", 3600, false, true, false},
        TemporaryCase{"seven digits", ".halvex.INI.0123abc", 3600, false, false, false},
        TemporaryCase{"capital digits", ".halvex.INI.0123ABCD", 3600, false, false, false},
        TemporaryCase{"another file's", ".other.INI.0123abcd", 3600, false, false, false},
        TemporaryCase{"no leading dot", "halvex.INI.0123abcd", 3600, false, false, false}),
    CaseName<StaleTemporaryTest::ParamType>);

}  // namespace
