#include "Font.h"

#include <cstdlib>

#include "FontSubstitution.h"

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const long long product = static_cast<long long>(a) * b;
  const long long half = std::llabs(c) / 2;
  const long long rounded = (product < 0) == (c < 0) ? product + (c < 0 ? -half : half)
                                                     : product - (c < 0 ? -half : half);
  return static_cast<int>(rounded / c);
}

TFont::TFont(QObject* owner) : QObject(owner) {}

void TFont::SetColor(TColor value) {
  if (FColor == value) return;
  FColor = value;
  Changed();
}

void TFont::SetHeight(int value) {
  if (FHeight == value) return;
  FHeight = value;
  Changed();
}

void TFont::SetName(const QString& value) {
  if (FName == value) return;
  FName = value;
  Changed();
}

void TFont::SetPitch(TFontPitch value) {
  if (FPitch == value) return;
  FPitch = value;
  Changed();
}

int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int value) { SetHeight(-MulDiv(value, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles value) {
  if (FStyle == value) return;
  FStyle = value;
  Changed();
}

void TFont::Assign(const TFont& source) {
  if (SameAs(source)) return;
  FColor = source.FColor;
  FHeight = source.FHeight;
  FName = source.FName;
  FPitch = source.FPitch;
  FStyle = source.FStyle;
  Changed();
}

bool TFont::SameAs(const TFont& other) const {
  return FColor == other.FColor && FHeight == other.FHeight && FName == other.FName &&
         FPitch == other.FPitch && FStyle == other.FStyle;
}

QFont TFont::ToQFont() const {
  QFont font(SubstituteFontFace(FName));
  // A negative height is the character height without internal leading, which is what Qt calls the
  // pixel size; a positive one is the whole cell and comes out slightly larger here.
  font.setPixelSize(qMax(1, std::abs(FHeight)));
  font.setBold(FStyle.testFlag(fsBold));
  font.setItalic(FStyle.testFlag(fsItalic));
  font.setUnderline(FStyle.testFlag(fsUnderline));
  font.setStrikeOut(FStyle.testFlag(fsStrikeOut));
  if (FPitch == fpFixed) font.setFixedPitch(true);
  // Text is laid out glyph after glyph, without kerning, as the old desktop drew it; scripts that
  // need shaping are still shaped.
  font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::PreferNoShaping));
  return font;
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}
