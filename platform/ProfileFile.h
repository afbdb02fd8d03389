// An initialisation file as text lines: "[section]" headers and "key=value" lines. Reading matches
// section and key names whatever their letter case, ignores blanks around names and values and
// skips comments (";") and lines it cannot read. Writing changes only the line of the key it writes
// (or adds one), so every other byte of the file stays as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class ProfileDocument {
 public:
  // Texts are UTF-8; a file that is not valid UTF-8 is read as Windows-1252.
  static ProfileDocument Parse(const QByteArray& bytes);

  // The value of key in section, or nothing when the key (or the section) is missing.
  std::optional<QString> Value(const QString& section, const QString& key) const;

  // Replaces the key's line where it stands, or adds the key at the end of its section, adding the
  // section at the end of the file when it is missing.
  void SetValue(const QString& section, const QString& key, const QString& value);

  QByteArray Bytes() const;

 private:
  struct Line {
    QByteArray raw;  // the line's bytes without its line break
    QByteArray eol;  // "\n", "\r\n" or nothing for a last line without a break
  };
  enum class Kind { Other, Section, Key };
  struct Parsed {
    Kind kind = Kind::Other;
    QString name;  // section or key name
    QString value;
  };

  Parsed ParseLine(std::size_t index) const;
  QString Decode(const QByteArray& raw) const;
  QByteArray Encode(const QString& text);
  // Index of the key's line, and of the line after which a new key of the section goes.
  struct Place {
    std::optional<std::size_t> key;
    std::optional<std::size_t> sectionEnd;
  };
  Place Find(const QString& section, const QString& key) const;
  QByteArray LineBreak() const;

  std::vector<Line> FLines;
  bool FWindows1252 = false;
};

// The file's text, in the form a value is written so that reading it gives the value back: line
// breaks become blanks, and a value with blanks at either end, or in quotes, is put in quotes.
QString EncodeProfileValue(const QString& value);
