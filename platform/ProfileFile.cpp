/*
 * Keeps a file as raw lines with their own line breaks and decodes a line each time it is looked
 * at. Parse cuts up the bytes and settles the encoding. Value and SetValue both go through Find,
 * so they agree on which of several equal keys counts: the first. Writing can move the document
 * from Windows-1252 to UTF-8, which rewrites the bytes of every line; otherwise untouched lines go
 * out as they came in.
 */
#include "ProfileFile.h"

#include <QStringDecoder>
#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes keep their C1
// code points, as the old system decoded them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    text.append(byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte));
  }
  return text;
}

std::optional<QByteArray> EncodeCp1252(const QString& text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    // These codes equal their byte. The rest must be in the table, where the euro sign 0x20AC at
    // index 0 becomes byte 0x80. The halves of a surrogate pair find no match, so such text cannot
    // be encoded.
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) {
      bytes.append(char(code));
      continue;
    }
    bool found = false;
    for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
      if (kCp1252High[i] == code) {
        bytes.append(char(0x80 + i));
        found = true;
        break;
      }
    }
    if (!found) return std::nullopt;
  }
  return bytes;
}

bool IsValidUtf8(const QByteArray& bytes) {
  // Stateless makes a sequence cut off at the end of the bytes an error too.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // decode() only prepares the work; converting its result to a QString runs it, and hasError()
  // tells nothing before that.
  const QString ignored = decoder.decode(bytes);
  return !decoder.hasError();
}

bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString StripQuotes(const QString& value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    return value.mid(1, value.size() - 2);
  }
  return value;
}

}  // namespace

QString EncodeProfileValue(const QString& value) {
  QString text = value;
  for (QChar& c : text) {
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  const bool padded = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
  // A value already in quotes needs a second pair, as reading strips one: "a" is written as ""a""
  // and comes back as "a".
  const bool quoted = text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
  return padded || quoted ? u'"' + text + u'"' : text;
}

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes) {
  ProfileDocument document;
  document.FWindows1252 = !IsValidUtf8(bytes);
  qsizetype start = 0;
  while (start < bytes.size()) {
    const qsizetype newline = bytes.indexOf('\n', start);
    Line line;
    if (newline < 0) {
      line.raw = bytes.mid(start);
      start = bytes.size();
    } else {
      // The byte before the newline is looked at only when it belongs to this line; for an empty
      // first line it would lie before the data.
      const bool crlf = newline > start && bytes.at(newline - 1) == '\r';
      line.raw = bytes.mid(start, newline - start - (crlf ? 1 : 0));
      line.eol = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
      start = newline + 1;
    }
    document.FLines.push_back(std::move(line));
  }
  return document;
}

QString ProfileDocument::Decode(const QByteArray& raw) const {
  return FWindows1252 ? DecodeCp1252(raw) : QString::fromUtf8(raw);
}

QByteArray ProfileDocument::Encode(const QString& text) {
  if (!FWindows1252) return text.toUtf8();
  if (std::optional<QByteArray> bytes = EncodeCp1252(text)) return *bytes;
  // A character the old code page lacks: the whole file moves to UTF-8, so nothing is lost.
  for (Line& line : FLines) line.raw = DecodeCp1252(line.raw).toUtf8();
  FWindows1252 = false;
  return text.toUtf8();
}

ProfileDocument::Parsed ProfileDocument::ParseLine(std::size_t index) const {
  QString text = Decode(FLines[index].raw);
  // A byte order mark would otherwise hide the opening bracket or become part of the first key's
  // name.
  if (index == 0 && text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text = text.trimmed();
  Parsed parsed;
  if (text.isEmpty() || text.startsWith(u';')) return parsed;
  if (text.startsWith(u'[')) {
    // A header that lacks its closing bracket still names its section.
    const qsizetype close = text.indexOf(u']');
    parsed.kind = Kind::Section;
    // For "[ Main ]x" close is 7, so six characters are taken and trimmed to "Main"; a length of
    // -1 takes the rest of the line.
    parsed.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return parsed;
  }
  const qsizetype equals = text.indexOf(u'=');
  // A line without "=" or with nothing before it stays Other. The first "=" splits, so "a=b=c" is
  // key "a" with value "b=c".
  if (equals <= 0) return parsed;
  parsed.name = text.left(equals).trimmed();
  if (parsed.name.isEmpty()) return parsed;
  parsed.kind = Kind::Key;
  parsed.value = StripQuotes(text.mid(equals + 1).trimmed());
  return parsed;
}

ProfileDocument::Place ProfileDocument::Find(const QString& section, const QString& key) const {
  Place place;
  bool inSection = false;
  int sectionsSeen = 0;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    const Parsed parsed = ParseLine(i);
    if (parsed.kind == Kind::Section) {
      inSection = SameName(parsed.name, section);
      // Later sections of the same name are still searched for the key, but only the first one
      // sets where a new key goes.
      if (inSection && ++sectionsSeen == 1) place.sectionEnd = i;
      continue;
    }
    if (!inSection || parsed.kind != Kind::Key) continue;
    if (SameName(parsed.name, key)) {
      place.key = i;
      return place;
    }
    // New keys go after the last key of the first section of that name.
    if (sectionsSeen == 1) place.sectionEnd = i;
  }
  return place;
}

std::optional<QString> ProfileDocument::Value(const QString& section, const QString& key) const {
  const Place place = Find(section, key);
  if (!place.key) return std::nullopt;
  return ParseLine(*place.key).value;
}

QByteArray ProfileDocument::LineBreak() const {
  for (const Line& line : FLines) {
    if (!line.eol.isEmpty()) return line.eol;
  }
  return QByteArrayLiteral("\n");
}

void ProfileDocument::SetValue(const QString& section, const QString& key, const QString& value) {
  const QByteArray eol = LineBreak();
  const QByteArray keyLine = Encode(key + u'=' + EncodeProfileValue(value));
  const Place place = Find(section, key);
  if (place.key) {
    FLines[*place.key].raw = keyLine;
    return;
  }
  // A last line without a break would otherwise run together with the line added after it.
  if (!FLines.empty() && FLines.back().eol.isEmpty()) FLines.back().eol = eol;
  if (place.sectionEnd) {
    // With "[A]" at 0, "x=1" at 1 and a blank line at 2, sectionEnd is 1 and the new key goes in
    // at 2, ahead of the blank line.
    FLines.insert(FLines.begin() + std::ptrdiff_t(*place.sectionEnd) + 1, Line{keyLine, eol});
    return;
  }
  FLines.push_back(Line{Encode(u'[' + section + u']'), eol});
  FLines.push_back(Line{keyLine, eol});
}

QByteArray ProfileDocument::Bytes() const {
  QByteArray bytes;
  for (const Line& line : FLines) bytes += line.raw + line.eol;
  return bytes;
}
