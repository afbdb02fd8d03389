/*
 * Turns a description into a tree of FormObject by recursive descent. ParseObject takes a header
 * line, then pulls lines through NextLine up to its own 'end', recursing for a nested object and
 * handing what follows '=' to ParseValue. They share one cursor, FIndex, so the order of the
 * NextLine calls decides which object a line belongs to. Values are sorted only by how they are
 * written; whether a class or property of that name exists is not checked here. An error leaves
 * through Fail as an exception, so no partial tree is returned.
 */
#include "FormDescription.h"

#include "Exceptions.h"

namespace {

class Parser {
 public:
  Parser(const QString& text, const QString& sourceName) : FSource(sourceName) {
    FLines = text.split(u'\n');
  }

  FormObject Parse() {
    FormObject root = ParseObject(NextLine());
    if (const QString rest = NextLine(); !rest.isNull()) Fail(QStringLiteral("text after the end"));
    return root;
  }

 private:
  // The next line that is neither empty nor a comment ("//"), trimmed; a null text at the end.
  QString NextLine() {
    // FIndex moves on before the line is tested, so it equals the 1-based number of the line just
    // returned, which Fail and the stored line fields use. Trimming also removes the '\r' of CRLF
    // text.
    while (FIndex < FLines.size()) {
      const QString line = FLines[FIndex++].trimmed();
      if (!line.isEmpty() && !line.startsWith(QLatin1String("//"))) return line;
    }
    return QString();
  }

  [[noreturn]] void Fail(const QString& what) const {
    throw EFormError(QStringLiteral("%1, line %2: %3").arg(FSource).arg(FIndex).arg(what));
  }

  FormObject ParseObject(const QString& header) {
    if (!header.startsWith(QLatin1String("object "))) Fail(QStringLiteral("'object' expected"));
    const QStringList parts = header.mid(7).split(u':');
    if (parts.size() != 2) Fail(QStringLiteral("'object Name: Class' expected"));
    FormObject object;
    object.name = parts[0].trimmed();
    object.className = parts[1].trimmed();
    // Must be taken before the loop reads on, while FIndex still stands for the header line.
    object.line = int(FIndex);
    if (object.name.isEmpty() || object.className.isEmpty()) Fail(QStringLiteral("name expected"));
    for (;;) {
      const QString line = NextLine();
      if (line.isNull()) Fail(QStringLiteral("'end' expected"));
      if (line == QLatin1String("end")) return object;
      if (line.startsWith(QLatin1String("object "))) {
        object.children.push_back(ParseObject(line));
        continue;
      }
      // The first '=' splits the line, so a value may contain others. -1 means there is none, 0
      // that the name is missing.
      const qsizetype equals = line.indexOf(u'=');
      if (equals <= 0) Fail(QStringLiteral("'name = value' expected"));
      FormProperty property;
      property.name = line.left(equals).trimmed();
      property.value = ParseValue(line.mid(equals + 1).trimmed());
      property.line = int(FIndex);
      object.properties.push_back(std::move(property));
    }
  }

  FormValue ParseValue(const QString& text) {
    FormValue value;
    if (text.isEmpty()) Fail(QStringLiteral("value expected"));
    if (text.startsWith(u'\'') || text.startsWith(u'#')) {
      // Quoted parts and character codes ("#10") side by side make one text.
      value.kind = FormValue::Text;
      // For 'one'#10'two', ParseText moves 'at' from 0 to 5, the code takes it to 8, and the
      // second quoted part ends the text.
      qsizetype at = 0;
      while (at < text.size()) {
        if (text[at] == u'\'') {
          value.text += ParseText(text, at, at);
          continue;
        }
        if (text[at] != u'#') Fail(QStringLiteral("text after the closing quote"));
        qsizetype end = at + 1;
        while (end < text.size() && text[end].isDigit()) ++end;
        bool ok = false;
        const uint code = text.mid(at + 1, end - at - 1).toUInt(&ok);
        // A bare '#' leaves no digits, so toUInt fails. 0x10FFFF is the last Unicode code point;
        // codes above 0xFFFF become a surrogate pair.
        if (!ok || code > 0x10FFFF) Fail(QStringLiteral("character code expected"));
        value.text += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        at = end;
      }
      return value;
    }
    if (text.startsWith(u'[')) {
      if (!text.endsWith(u']')) Fail(QStringLiteral("']' expected"));
      value.kind = FormValue::Set;
      for (const QString& item : text.mid(1, text.size() - 2).split(u',', Qt::SkipEmptyParts)) {
        value.items.append(item.trimmed());
      }
      return value;
    }
    if (text.startsWith(u'(')) {
      value.kind = FormValue::List;
      qsizetype at = 1;
      for (;;) {
        while (at < text.size() && (text[at] == u' ' || text[at] == u',')) ++at;
        if (at < text.size() && text[at] == u')') break;
        if (at >= text.size() || text[at] != u'\'') Fail(QStringLiteral("text or ')' expected"));
        value.items.append(ParseText(text, at, at));
      }
      // The ')' has to be the last character of the line.
      if (at + 1 != text.size()) Fail(QStringLiteral("text after ')'"));
      return value;
    }
    if (text[0] == u'-' || text[0] == u'$' || text[0].isDigit()) {
      const bool negative = text[0] == u'-';
      QString digits = negative ? text.mid(1) : text;
      // The sign comes before the '$': -$10 gives -16.
      const bool hex = digits.startsWith(u'$');
      bool ok = false;
      value.integer = (hex ? digits.mid(1) : digits).toLongLong(&ok, hex ? 16 : 10);
      if (!ok) Fail(QStringLiteral("number expected"));
      if (negative) value.integer = -value.integer;
      return value;
    }
    value.kind = FormValue::Ident;
    value.text = text;
    return value;
  }

  // A quoted text starting at 'from'; 'end' is set past its closing quote.
  QString ParseText(const QString& text, qsizetype from, qsizetype& end) {
    QString result;
    qsizetype at = from + 1;
    for (;;) {
      if (at >= text.size()) Fail(QStringLiteral("closing quote expected"));
      if (text[at] == u'\'') {
        // A doubled quote is one quote of the text, so 'it''s' yields it's; a single one closes
        // it.
        if (at + 1 < text.size() && text[at + 1] == u'\'') {
          result.append(u'\'');
          at += 2;
          continue;
        }
        end = at + 1;
        return result;
      }
      result.append(text[at++]);
    }
  }

  QString FSource;
  QStringList FLines;
  qsizetype FIndex = 0;
};

}  // namespace

FormObject ParseFormDescription(const QString& text, const QString& sourceName) {
  return Parser(text, sourceName).Parse();
}
