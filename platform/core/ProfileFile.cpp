/*
 * Holds a settings file as decoded text and a list of lines, so that comments, order and line
 * breaks nobody touched go back as they were. Parse finds the encoding and cuts the lines. Value
 * and SetValue look keys up through Index, which scans the lines once for a section and keeps the
 * result, so SetValue must bring that index up to date with the lines it adds. Changed lines carry
 * their own new text, and Bytes joins original and added lines in file order.
 */
#include "ProfileFile.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; the five unassigned bytes keep their C1
// code points, as the old system decoded them.
constexpr std::array<char16_t, 32> kCp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(const QByteArray& bytes) {
  QString text(bytes.size(), Qt::Uninitialized);
  QChar* out = text.data();
  for (const char c : bytes) {
    const unsigned char byte = static_cast<unsigned char>(c);
    *out++ = byte >= 0x80 && byte < 0xA0 ? QChar(kCp1252High[byte - 0x80]) : QChar(byte);
  }
  return text;
}

// The byte of a character in Windows-1252, or -1 when the code page lacks it.
int Cp1252Byte(char16_t code) {
  // These codes equal their bytes. The rest are looked up in the table: U+20AC is its first entry
  // and gives 0x80, while U+0085 is not in it and gives -1.
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return code;
  for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
    if (kCp1252High[i] == code) return int(0x80 + i);
  }
  return -1;
}

bool FitsCp1252(QStringView text) {
  for (const QChar c : text) {
    if (Cp1252Byte(c.unicode()) < 0) return false;
  }
  return true;
}

// UTF-16 code units as they stand, with no check of surrogate pairs, so that they write back the
// same.
QString DecodeUtf16(QByteArrayView bytes, bool bigEndian) {
  // The division drops an odd last byte, which Parse keeps in FTail.
  QString text(bytes.size() / 2, Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    *out++ = QChar(bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first));
  }
  return text;
}

bool SameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Takes off one pair at most, and only a complete one: a lone quote at either end belongs to the
// value.
QStringView StripQuotes(QStringView value) {
  if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') {
    return value.mid(1, value.size() - 2);
  }
  return value;
}

enum class Kind { Other, Section, Key };

struct Parsed {
  Kind kind = Kind::Other;
  QStringView name;  // section or key name
  QStringView value;
};

// The name and value are views into the text passed in and must not outlive it. A byte-order mark
// is dropped from the first line because trimming would leave it, and a "[" behind it would not be
// seen as a header.
Parsed ParseLine(QStringView text, bool first) {
  if (first && text.startsWith(QChar(0xFEFF))) text = text.mid(1);
  text = text.trimmed();
  Parsed parsed;
  if (text.isEmpty() || text.front() == u';') return parsed;
  if (text.front() == u'[') {
    // A header that lacks its closing bracket still names its section.
    const qsizetype close = text.indexOf(u']');
    parsed.kind = Kind::Section;
    // For "[abc]" close is 4, so three characters are taken; what follows the bracket is ignored.
    // A length of -1 takes the rest of the line.
    parsed.name = text.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return parsed;
  }
  const qsizetype equals = text.indexOf(u'=');
  // A line without "=" or with nothing before it is no key. It is kept in the document but never
  // found.
  if (equals <= 0) return parsed;
  parsed.name = text.left(equals).trimmed();
  if (parsed.name.isEmpty()) return parsed;
  parsed.kind = Kind::Key;
  // Only the first "=" splits the line, so a value may hold others. Trimming comes before the
  // quotes go, so blanks inside them survive.
  parsed.value = StripQuotes(text.mid(equals + 1).trimmed());
  return parsed;
}

QString Folded(QStringView name) { return name.toString().toCaseFolded(); }

}  // namespace

// Writes a value so that ParseLine reads it back the same, save that line breaks, which would end
// the line, turn into blanks. Outer blanks are protected by quotes, and a value already in quotes
// gets a second pair, since reading strips one: "a" is written as ""a"".
QString EncodeProfileValue(const QString& value) {
  QString text = value;
  for (QChar& c : text) {
    if (c == u'\n' || c == u'\r') c = u' ';
  }
  const bool padded = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
  const bool quoted = text.size() >= 2 && text.front() == u'"' && text.back() == u'"';
  return padded || quoted ? u'"' + text + u'"' : text;
}

ProfileDocument ProfileDocument::Parse(const QByteArray& bytes) {
  ProfileDocument document;
  QString& text = document.FText;
  // UTF-16 is recognised by its byte-order mark alone. The mark is decoded with the rest, so it is
  // written back as well.
  if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff")) {
    const bool bigEndian = bytes.startsWith("\xfe\xff");
    document.FEncoding = bigEndian ? Encoding::Utf16BE : Encoding::Utf16LE;
    text = DecodeUtf16(bytes, bigEndian);
    if (bytes.size() % 2 != 0) document.FTail = bytes.right(1);
  } else {
    // The byte-order mark stays in the text, so that the file is written back with it.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    text = utf8.decode(bytes);
    // One invalid sequence is enough to take the whole file for Windows-1252, in which any byte
    // has a character.
    if (utf8.hasError()) {
      document.FEncoding = Encoding::Windows1252;
      text = DecodeCp1252(bytes);
    }
  }

  const char16_t* const data = reinterpret_cast<const char16_t*>(text.constData());
  const qsizetype size = text.size();
  document.FLines.reserve(std::size_t(size / 40));
  bool breakSeen = false;
  // Lines are offsets into the text, without their breaks: "a\r\nb" gives start 0, length 1, CrLf
  // and start 3, length 1, None. Only the last line can lack a break.
  qsizetype start = 0;
  while (start < size) {
    Line line{start, 0, {}, Break::None};
    qsizetype i = start;
    while (i < size && data[i] != u'\n' && data[i] != u'\r') ++i;
    line.length = i - start;
    if (i < size && data[i] == u'\n') {
      line.end = Break::Lf;
      ++i;
    } else if (i < size) {
      const bool crlf = i + 1 < size && data[i + 1] == u'\n';
      line.end = crlf ? Break::CrLf : Break::Cr;
      i += crlf ? 2 : 1;
    }
    // The first break found in the file becomes the one that added lines get.
    if (!breakSeen && line.end != Break::None) {
      document.FBreak = line.end;
      breakSeen = true;
    }
    document.FLines.push_back(std::move(line));
    start = i;
  }
  return document;
}

// A null written text marks a line still as it was read; SetValue's texts hold at least a "=" or
// brackets and so are never null.
QStringView ProfileDocument::Text(const Line& line) const {
  if (!line.written.isNull()) return line.written;
  return QStringView(FText).mid(line.start, line.length);
}

// A place is an index into FLines, with added at -1 for that line itself, or else the position
// among the lines inserted after it. Indexes stay valid when the vectors grow, as pointers would
// not.
ProfileDocument::Line& ProfileDocument::At(const Where& where) {
  return where.added < 0 ? FLines[where.line] : FAdded[where.line][std::size_t(where.added)];
}

const ProfileDocument::Line& ProfileDocument::At(const Where& where) const {
  return where.added < 0 ? FLines[where.line] : FAdded.at(where.line)[std::size_t(where.added)];
}

// Visits the lines in file order, each original line followed by those added after it. The single
// pass over FAdded relies on its entries being sorted by line index.
template <class Visit>
void ProfileDocument::ForEachLine(Visit&& visit) const {
  auto added = FAdded.begin();
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    visit(Where{i, -1}, FLines[i]);
    if (added == FAdded.end() || added->first != i) continue;
    for (std::size_t j = 0; j < added->second.size(); ++j) {
      visit(Where{i, std::ptrdiff_t(j)}, added->second[j]);
    }
    ++added;
  }
}

// The index is cached under the case-folded name and not built again, so a caller that adds a line
// has to enter it here. Sections that share a name are read as one.
ProfileDocument::SectionIndex& ProfileDocument::Index(const QString& section) const {
  const QString folded = section.toCaseFolded();
  if (const auto found = FSections.find(folded); found != FSections.end()) return found->second;

  SectionIndex index;
  bool inSection = false;
  int sectionsSeen = 0;
  const auto visit = [&](const Where& where, const Line& line) {
    const Parsed parsed = ParseLine(Text(line), where.line == 0 && where.added < 0);
    if (parsed.kind == Kind::Section) {
      inSection = SameName(parsed.name, section);
      // Until a key is found the header itself is the end, so an empty section gets its first key
      // right below it.
      if (inSection && ++sectionsSeen == 1) index.end = where;
      return;
    }
    if (!inSection || parsed.kind != Kind::Key) return;
    const QString name = Folded(parsed.name);
    if (!index.keys.contains(name)) index.keys.insert(name, where);  // a key's first line counts
    // New keys go after the last key of the first section of that name.
    if (sectionsSeen == 1) index.end = where;
  };
  ForEachLine(visit);
  return FSections.emplace(folded, std::move(index)).first->second;
}

std::optional<QString> ProfileDocument::Value(const QString& section, const QString& key) const {
  const SectionIndex& index = Index(section);
  const auto found = index.keys.constFind(key.toCaseFolded());
  if (found == index.keys.cend()) return std::nullopt;
  const Where& where = *found;
  // The index holds places, not values, so parsing the line anew shows a changed value without any
  // update to the index.
  return ParseLine(Text(At(where)), where.line == 0 && where.added < 0).value.toString();
}

ProfileDocument::Where ProfileDocument::AddAfter(const Where& where, const QString& text) {
  // The section's last key is always the last line added after its anchor, so a new line goes at
  // the end of that list.
  Line& anchor = At(where);
  // A last line without a break gets one, or the new line would run on from it. This has to come
  // before push_back, which may move the anchor when it is an added line itself.
  if (anchor.end == Break::None) anchor.end = FBreak;
  std::vector<Line>& lines = FAdded[where.line];
  lines.push_back(Line{0, 0, text, FBreak});
  return Where{where.line, std::ptrdiff_t(lines.size() - 1)};
}

void ProfileDocument::Admit(const QString& text) {
  // A character the old code page lacks: the whole file moves to UTF-8, so nothing is lost.
  if (FEncoding == Encoding::Windows1252 && !FitsCp1252(text)) FEncoding = Encoding::Utf8;
}

void ProfileDocument::SetValue(const QString& section, const QString& key, const QString& value) {
  const QString keyLine = key + u'=' + EncodeProfileValue(value);
  Admit(keyLine);
  SectionIndex& index = Index(section);
  const QString folded = key.toCaseFolded();
  if (const auto found = index.keys.constFind(folded); found != index.keys.cend()) {
    // Replaces the whole line, the key's old spelling and spacing included, but keeps its line
    // break. Later duplicates of the key stay as they are.
    At(*found).written = keyLine;
    return;
  }
  if (index.end) {
    index.end = AddAfter(*index.end, keyLine);
    index.keys.insert(folded, *index.end);
    return;
  }
  const QString header = u'[' + section + u']';
  Admit(header);
  // No section of that name exists, so one is appended at the end of the file. Existing lines keep
  // their positions, so the places in other sections' indexes stay right.
  if (!FLines.empty() && FLines.back().end == Break::None) FLines.back().end = FBreak;
  FLines.push_back(Line{0, 0, header, FBreak});
  FLines.push_back(Line{0, 0, keyLine, FBreak});
  index.end = Where{FLines.size() - 1, -1};
  index.keys.insert(folded, *index.end);
}

QByteArray ProfileDocument::Bytes() const {
  // Indexed by the value of Break, so the order must match that of its enumerators.
  static const std::array<QStringView, 4> kBreaks{u"", u"\n", u"\r\n", u"\r"};
  qsizetype characters = 0;
  // Two extra characters leave room for the longest break, CrLf.
  ForEachLine([&](const Where&, const Line& line) { characters += Text(line).size() + 2; });

  QByteArray bytes;
  char* out = nullptr;
  QStringEncoder utf8(QStringEncoder::Utf8);
  const auto put = [&](QStringView text) {
    switch (FEncoding) {
      case Encoding::Utf8:
        out = utf8.appendToBuffer(out, text);
        break;
      case Encoding::Windows1252:
        // No -1 comes up here: the decoded characters all have a byte, and Admit moves the
        // document to UTF-8 before a text that does not fit is stored.
        for (const QChar c : text) *out++ = char(Cp1252Byte(c.unicode()));
        break;
      case Encoding::Utf16LE:
      case Encoding::Utf16BE:
        for (const QChar c : text) {
          const char high = char(c.unicode() >> 8);
          const char low = char(c.unicode() & 0xFF);
          *out++ = FEncoding == Encoding::Utf16BE ? high : low;
          *out++ = FEncoding == Encoding::Utf16BE ? low : high;
        }
        break;
    }
  };
  // The most bytes one UTF-16 unit can take. In UTF-8 that is 3, as a surrogate pair needs 4 for
  // its two units. The buffer is sized for this bound and cut to the length used at the end.
  const qsizetype perCharacter = FEncoding == Encoding::Utf8          ? 3
                                 : FEncoding == Encoding::Windows1252 ? 1
                                                                      : 2;
  bytes.resize(characters * perCharacter + FTail.size());
  out = bytes.data();
  ForEachLine([&](const Where&, const Line& line) {
    put(Text(line));
    put(kBreaks[std::size_t(line.end)]);
  });
  // The odd byte of a UTF-16 file stays last, behind any added lines, so that it does not shift
  // the pairs before it.
  for (const char c : FTail) *out++ = c;
  bytes.truncate(out - bytes.data());
  return bytes;
}
