// Texts hold at most 255 characters; longer ones are cut, never in the middle of a character.
#pragma once

#include <QString>

constexpr int MaxTextLength = 255;

QString CutText(const QString& text, int maxCharacters = MaxTextLength);
