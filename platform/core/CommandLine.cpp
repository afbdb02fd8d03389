/*
 * Joins the arguments back into one text with blanks and cuts that text again, so an argument that
 * itself holds a blank, such as "a b", comes out as two parameters.
 */
#include "CommandLine.h"

CommandLine::CommandLine(const QStringList& arguments) {
  const QString line = arguments.join(u' ');
  QString param;
  for (const QChar c : line) {
    if (c.unicode() <= 32) {
      if (!param.isEmpty()) FParams.append(param);
      param.clear();
    } else {
      param.append(c);
    }
  }
  if (!param.isEmpty()) FParams.append(param);
}

QString CommandLine::ParamStr(int index) const {
  return index >= 1 && index <= ParamCount() ? FParams[index - 1] : QString();
}

QString UpperCase(const QString& text) {
  QString upper = text;
  for (QChar& c : upper) {
    if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
  }
  return upper;
}
