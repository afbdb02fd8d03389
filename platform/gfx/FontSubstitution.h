// The faces the forms name, mapped to installed faces of close metrics.
#pragma once

#include <QString>

// The installed face to draw a named face with; names without an entry are passed on unchanged, so
// that a face picked in the font chooser is used as it is.
QString SubstituteFontFace(const QString& name);
