/*
 * Loads a settings file into a ProfileDocument when the accessor is made and answers reads and
 * writes from that copy until UpdateFile replaces the file. Typed values all pass through text:
 * ReadBool rests on ReadInteger, which rests on ReadString and TextToInteger, and the writers end
 * in WriteString. How the load went decides whether UpdateFile may write at all.
 */
#include "IniFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdint>

#include "AtomicFile.h"
#include "Exceptions.h"
#include "Paths.h"
#include "Text.h"

namespace {

// The value of an ASCII digit in the given base, or -1.
int DigitValue(QChar c, int base) {
  const char16_t u = c.unicode();
  int digit = -1;
  if (u >= u'0' && u <= u'9') digit = u - u'0';
  if (u >= u'a' && u <= u'f') digit = u - u'a' + 10;
  if (u >= u'A' && u <= u'F') digit = u - u'A' + 10;
  // Letters count as digits only when the base reaches them: "a" is 10, refused in base 10 and
  // taken in base 16.
  return digit < base ? digit : -1;
}

enum class FileRead { Missing, Unreadable, Read };

// The whole of the file at path when it is a regular file. Anything else (a FIFO, a device, a
// folder, a socket) is unreadable and never read: a FIFO's open would block until a writer came,
// and a device's contents may never end.
FileRead ReadRegularFile(const QString& path, QByteArray& bytes) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) {
    // ENOTDIR means that a part of the path is not a folder, so no such file exists either.
    return errno == ENOENT || errno == ENOTDIR ? FileRead::Missing : FileRead::Unreadable;
  }
  if (!S_ISREG(info.st_mode)) return FileRead::Unreadable;
  // Non-blocking, in case the file was swapped for a FIFO since.
  const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return FileRead::Unreadable;
  QFile file;
  const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                    file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  // Once open succeeds, the QFile closes the descriptor; on a failure before that it has to be
  // closed here.
  if (!read) {
    ::close(fd);
    return FileRead::Unreadable;
  }
  bytes = file.readAll();
  return file.error() == QFileDevice::NoError ? FileRead::Read : FileRead::Unreadable;
}

}  // namespace

bool TextToInteger(const QString& text, int& value) {
  QString digits = text;
  // Looked for at the very start only: "0x1F" becomes "$1F" and gives 31, while "-0x1F" fails at
  // the x. "-$1F" gives -31.
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits.replace(0, 2, u'$');
  qsizetype i = 0;
  while (i < digits.size() && (digits[i] == u' ' || digits[i] == u'\t')) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) negative = digits[i++] == u'-';
  const bool hex = i < digits.size() && digits[i] == u'$';
  if (hex) ++i;
  if (i == digits.size()) return false;
  std::uint64_t magnitude = 0;
  // The limit is checked after each digit, so the magnitude never exceeds 32 bits before the next
  // multiplication and cannot overflow 64. A minus sign allows one more, 2147483648.
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  const int base = hex ? 16 : 10;
  for (; i < digits.size(); ++i) {
    const int digit = DigitValue(digits[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * std::uint64_t(base) + std::uint64_t(digit);
    if (magnitude > limit) return false;
  }
  const std::uint32_t bits = std::uint32_t(magnitude);
  // Negated as unsigned, where wrapping is defined: "-2147483648" keeps the bits 0x80000000, the
  // lowest int, and "$FFFFFFFF" gives -1. On failure value is left untouched.
  value = int(negative ? 0u - bits : bits);
  return true;
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
  // A relative name with a slash, such as "./a.ini", is kept as given and so depends on the
  // current folder.
  FPath = QFileInfo(fileName).isRelative() && !fileName.contains(u'/')
              ? WindowsDirectory() + u'/' + fileName
              : fileName;
  QByteArray bytes;
  // A missing file leaves an empty document that UpdateFile may write out. An unreadable one reads
  // as empty too, but the flag bars writing.
  switch (ReadRegularFile(FPath, bytes)) {
    case FileRead::Missing:
      return;
    case FileRead::Unreadable:
      FUnreadable = true;
      return;
    case FileRead::Read:
      FDocument = ProfileDocument::Parse(bytes);
      return;
  }
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& def) const {
  // A key with nothing after its "=" gives an empty text, not the default.
  return CutText(FDocument.Value(section, ident).value_or(def));
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
  int value = 0;
  // A missing key reads as an empty text, which fails the conversion just as a malformed number
  // does, so both end at def.
  return TextToInteger(ReadString(section, ident, QString()), value) ? value : def;
}

bool TIniFile::ReadBool(const QString& section, const QString& ident, bool def) const {
  return ReadInteger(section, ident, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  FDocument.SetValue(section, ident, value);
}

void TIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::UpdateFile() {
  // The flag is tested first, so that a file that could not be read is left alone and no folder is
  // made for it.
  const bool written = !FUnreadable && QDir().mkpath(QFileInfo(FPath).absolutePath()) &&
                       ReplaceFileContents(FPath, FDocument.Bytes());
  if (!written) throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
}
