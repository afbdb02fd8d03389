#include "FontSubstitution.h"

#include <array>

namespace {

struct FaceSubstitute {
  const char* name;
  const char* face;
};

// Liberation Sans has the metrics of Arial; the bitmap faces of the old desktop ("MS Sans Serif",
// "System") and faces it never shipped ("Textbook", "Tiempo") fall back to it too, being sans faces
// of similar widths.
constexpr std::array<FaceSubstitute, 9> kSubstitutes{{
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Textbook", "Liberation Sans"},
    {"Tiempo", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
}};

}  // namespace

QString SubstituteFontFace(const QString& name) {
  const QString trimmed = name.trimmed();
  for (const FaceSubstitute& entry : kSubstitutes) {
    if (trimmed.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
      return QString::fromLatin1(entry.face);
    }
  }
  return trimmed;
}
