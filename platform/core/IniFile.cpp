#include "IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
  return digit < base ? digit : -1;
}

}  // namespace

bool TextToInteger(const QString& text, int& value) {
  QString digits = text;
  if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) digits.replace(0, 2, u'$');
  qsizetype i = 0;
  while (i < digits.size() && (digits[i] == u' ' || digits[i] == u'\t')) ++i;
  bool negative = false;
  if (i < digits.size() && (digits[i] == u'+' || digits[i] == u'-')) negative = digits[i++] == u'-';
  const bool hex = i < digits.size() && digits[i] == u'$';
  if (hex) ++i;
  if (i == digits.size()) return false;
  std::uint64_t magnitude = 0;
  const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  const int base = hex ? 16 : 10;
  for (; i < digits.size(); ++i) {
    const int digit = DigitValue(digits[i], base);
    if (digit < 0) return false;
    magnitude = magnitude * std::uint64_t(base) + std::uint64_t(digit);
    if (magnitude > limit) return false;
  }
  const std::uint32_t bits = std::uint32_t(magnitude);
  value = int(negative ? 0u - bits : bits);
  return true;
}

TIniFile::TIniFile(const QString& fileName) : FFileName(fileName) {
  FPath = QFileInfo(fileName).isRelative() && !fileName.contains(u'/')
              ? WindowsDirectory() + u'/' + fileName
              : fileName;
  QFile file(FPath);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly)) {
    FUnreadable = true;
    return;
  }
  const QByteArray bytes = file.readAll();
  FUnreadable = file.error() != QFileDevice::NoError;
  FDocument = ProfileDocument::Parse(bytes);
}

QString TIniFile::ReadString(const QString& section, const QString& ident,
                             const QString& def) const {
  return CutText(FDocument.Value(section, ident).value_or(def));
}

int TIniFile::ReadInteger(const QString& section, const QString& ident, int def) const {
  int value = 0;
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
  const bool written = !FUnreadable && QDir().mkpath(QFileInfo(FPath).absolutePath()) &&
                       ReplaceFileContents(FPath, FDocument.Bytes());
  if (!written) throw EIniFileException(QStringLiteral("Unable to write to %1").arg(FFileName));
}
