// An initialisation file as text lines: "[section]" headers and "key=value" lines. Reading matches
// section and key names whatever their letter case, ignores blanks around names and values and
// skips comments (";") and lines it cannot read. Writing changes only the line of the key it writes
// (or adds one), so every other byte of the file stays as it was.
//
// Lines end in LF, CR LF or a lone CR, each kept as it is; added lines take the file's first line
// end. The text is UTF-8, else Windows-1252, or UTF-16 in either byte order when it starts with
// that byte-order mark; the file is written back in the encoding it was read in.
//
// The file is read once; each section is looked up in one pass over the lines when it is first
// asked for, so reading or writing many keys of a large file costs about one pass.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class ProfileDocument {
 public:
  static ProfileDocument Parse(const QByteArray& bytes);

  // The value of key in section, or nothing when the key (or the section) is missing.
  std::optional<QString> Value(const QString& section, const QString& key) const;

  // Replaces the key's line where it stands, or adds the key after the last key of the first
  // section of that name, adding the section at the end of the file when it is missing.
  void SetValue(const QString& section, const QString& key, const QString& value);

  QByteArray Bytes() const;

 private:
  enum class Encoding { Utf8, Windows1252, Utf16LE, Utf16BE };
  enum class Break : std::uint8_t { None, Lf, CrLf, Cr };
  // A line without its line end: a stretch of the text as read, or a text of its own once written.
  struct Line {
    qsizetype start = 0;
    qsizetype length = 0;
    QString written;
    Break end = Break::None;
  };
  // A line's place: its index in FLines, or the index of the line it was added after and its
  // place among the lines added there.
  struct Where {
    std::size_t line = 0;
    std::ptrdiff_t added = -1;
  };
  // What one section name leads to: the first line of each key (by case-folded name) in any
  // section of that name, and the line after which a new key goes.
  struct SectionIndex {
    QHash<QString, Where> keys;
    std::optional<Where> end;
  };

  // Built on first use and kept up to date by every write after.
  SectionIndex& Index(const QString& section) const;
  // Calls visit(where, line) for every line in file order.
  template <class Visit>
  void ForEachLine(Visit&& visit) const;
  QStringView Text(const Line& line) const;
  Line& At(const Where& where);
  const Line& At(const Where& where) const;
  Where AddAfter(const Where& where, const QString& text);
  // Makes sure the file's encoding can hold text, moving the file to UTF-8 when it cannot.
  void Admit(const QString& text);

  QString FText;  // the file's text as read
  std::vector<Line> FLines;
  std::map<std::size_t, std::vector<Line>> FAdded;  // lines added after FLines[index]
  Encoding FEncoding = Encoding::Utf8;
  Break FBreak = Break::Lf;  // the file's first line end, given to added lines
  QByteArray FTail;          // an odd last byte of a UTF-16 file
  mutable std::map<QString, SectionIndex> FSections;  // by case-folded section name
};

// The file's text, in the form a value is written so that reading it gives the value back: line
// breaks become blanks, and a value with blanks at either end, or in quotes, is put in quotes.
QString EncodeProfileValue(const QString& value);
