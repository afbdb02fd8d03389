/*
 * Cuts by code points: a surrogate pair counts once, so neither half is left alone.
 */
#include "Text.h"

QString CutText(const QString& text, int maxCharacters) {
  int count = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (count == maxCharacters) return text.left(i);
    if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
    ++count;
  }
  return text;
}
