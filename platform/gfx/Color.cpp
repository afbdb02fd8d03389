/*
 * Turns colour numbers into QColor, QColor back into numbers, and colour names into numbers. The
 * sign of a number picks the path: a negative one becomes an index into a table of palette groups
 * and roles, any other is unpacked byte by byte. The name lookup returns system colours still
 * negative, so they take on the palette's colour only when converted.
 */
#include "Color.h"

#include <QGuiApplication>
#include <QPalette>
#include <array>

namespace {

// The group matters as well as the role: entries 1 and 3 share Window and differ only in being
// active or inactive.
struct SystemColor {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// The desktop's colour scheme stands in for the system colours: system colour n is entry n of this
// table, looked up in the application palette.
constexpr std::array<SystemColor, 21> kSystemColors{{
    {QPalette::Active, QPalette::Mid},              // 0 scroll bar
    {QPalette::Active, QPalette::Window},           // 1 desktop background
    {QPalette::Active, QPalette::Highlight},        // 2 active caption
    {QPalette::Inactive, QPalette::Window},         // 3 inactive caption
    {QPalette::Active, QPalette::Window},           // 4 menu
    {QPalette::Active, QPalette::Base},             // 5 clWindow
    {QPalette::Active, QPalette::Shadow},           // 6 clWindowFrame
    {QPalette::Active, QPalette::WindowText},       // 7 menu text
    {QPalette::Active, QPalette::Text},             // 8 clWindowText
    {QPalette::Active, QPalette::HighlightedText},  // 9 caption text
    {QPalette::Active, QPalette::Window},           // 10 active border
    {QPalette::Inactive, QPalette::Window},         // 11 inactive border
    {QPalette::Active, QPalette::Dark},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},        // 13 highlight
    {QPalette::Active, QPalette::HighlightedText},  // 14 highlighted text
    {QPalette::Active, QPalette::Button},           // 15 clBtnFace
    {QPalette::Active, QPalette::Dark},             // 16 clBtnShadow
    {QPalette::Disabled, QPalette::Text},           // 17 clGrayText
    {QPalette::Active, QPalette::ButtonText},       // 18 button text
    {QPalette::Inactive, QPalette::WindowText},     // 19 inactive caption text
    {QPalette::Active, QPalette::Light},            // 20 clBtnHighlight
}};

struct NamedColor {
  const char* name;
  TColor value;
};

// The count must match the entries: a larger one would leave a null name at the end, which an
// empty string would match.
constexpr std::array<NamedColor, 37> kColorNames{{
    {"clBlack", clBlack},
    {"clMaroon", clMaroon},
    {"clGreen", clGreen},
    {"clOlive", clOlive},
    {"clNavy", clNavy},
    {"clPurple", clPurple},
    {"clTeal", clTeal},
    {"clGray", clGray},
    {"clSilver", clSilver},
    {"clRed", clRed},
    {"clLime", clLime},
    {"clYellow", clYellow},
    {"clBlue", clBlue},
    {"clFuchsia", clFuchsia},
    {"clAqua", clAqua},
    {"clWhite", clWhite},
    {"clScrollBar", clScrollBar},
    {"clBackground", clBackground},
    {"clActiveCaption", clActiveCaption},
    {"clInactiveCaption", clInactiveCaption},
    {"clMenu", clMenu},
    {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame},
    {"clMenuText", clMenuText},
    {"clWindowText", clWindowText},
    {"clCaptionText", clCaptionText},
    {"clActiveBorder", clActiveBorder},
    {"clInactiveBorder", clInactiveBorder},
    {"clAppWorkSpace", clAppWorkSpace},
    {"clHighlight", clHighlight},
    {"clHighlightText", clHighlightText},
    {"clBtnFace", clBtnFace},
    {"clBtnShadow", clBtnShadow},
    {"clGrayText", clGrayText},
    {"clBtnText", clBtnText},
    {"clInactiveCaptionText", clInactiveCaptionText},
    {"clBtnHighlight", clBtnHighlight},
}};

}  // namespace

QColor ColorToQColor(TColor color) {
  if (color < 0) {
    // Undoes -(n + 1): clBtnFace is -16, so -(-16 + 1) gives entry 15, the Button role.
    const std::size_t index = std::size_t(-(std::int64_t(color) + 1));
    // Negative values below -21 have no entry and show as black.
    if (index >= kSystemColors.size()) return QColor(Qt::black);
    const SystemColor& entry = kSystemColors[index];
    return QGuiApplication::palette().color(entry.group, entry.role);
  }
  // Red is the lowest byte: clMaroon, 0x000080, gives red 128 with green and blue 0. Bits above
  // the 24th are ignored.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor QColorToColor(const QColor& color) {
  // Alpha is dropped, and the result lies between 0 and 0xFFFFFF, so it is never negative and
  // cannot be mistaken for a system colour.
  const QColor rgb = color.toRgb();
  return RGBColor(std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue()));
}

// Compares the whole name, ignoring case but not surrounding spaces; when nothing matches, color
// keeps the value the caller gave it.
bool IdentToColor(const QString& name, TColor& color) {
  for (const NamedColor& entry : kColorNames) {
    if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
      color = entry.value;
      return true;
    }
  }
  return false;
}
