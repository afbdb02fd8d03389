// Feeds arbitrary bytes to the settings file reader: it must never crash or hang, it must give the
// bytes back unchanged, and a value it writes must read back whole from what it then holds, in the
// file's own encoding (a UTF-16 file stays UTF-16).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "platform/core/ProfileFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  ProfileDocument document = ProfileDocument::Parse(bytes);
  const QString section = QStringLiteral("Config");
  for (const char* key : {"Edit1", "Banner", "ClockPos", "Date"}) {
    (void)document.Value(section, QString::fromLatin1(key));
  }
  if (ProfileDocument::Parse(bytes).Bytes() != bytes) std::abort();

  // The value is the input's tail decoded as UTF-8, so that every kind of text gets written.
  const QString value = QString::fromUtf8(bytes.right(40));
  document.SetValue(section, QStringLiteral("Edit1"), value);
  QString expected = value;
  for (QChar& c : expected) {
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  const QByteArray written = document.Bytes();
  const ProfileDocument reread = ProfileDocument::Parse(written);
  if (reread.Value(section, QStringLiteral("Edit1")) != expected) std::abort();
  for (const char* mark : {"\xff\xfe", "\xfe\xff"}) {
    if (bytes.startsWith(mark) != written.startsWith(mark)) std::abort();
  }
  return 0;
}
