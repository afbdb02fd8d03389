// Colour values as the forms and the settings file store them: a signed 32-bit number, $00BBGGRR
// for plain RGB, or -(n + 1) for system colour n, which is resolved through the application palette
// only when something is drawn.
#pragma once

#include <QColor>
#include <cstdint>

using TColor = std::int32_t;

constexpr TColor clScrollBar = -1;
constexpr TColor clBackground = -2;
constexpr TColor clActiveCaption = -3;
constexpr TColor clInactiveCaption = -4;
constexpr TColor clMenu = -5;
constexpr TColor clWindow = -6;
constexpr TColor clWindowFrame = -7;
constexpr TColor clMenuText = -8;
constexpr TColor clWindowText = -9;
constexpr TColor clCaptionText = -10;
constexpr TColor clActiveBorder = -11;
constexpr TColor clInactiveBorder = -12;
constexpr TColor clAppWorkSpace = -13;
constexpr TColor clHighlight = -14;
constexpr TColor clHighlightText = -15;
constexpr TColor clBtnFace = -16;
constexpr TColor clBtnShadow = -17;
constexpr TColor clGrayText = -18;
constexpr TColor clBtnText = -19;
constexpr TColor clInactiveCaptionText = -20;
constexpr TColor clBtnHighlight = -21;

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clWhite = 0xFFFFFF;

// r + 256 g + 65536 b.
constexpr TColor RGBColor(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return TColor(r) | (TColor(g) << 8) | (TColor(b) << 16);
}

// The colour a value shows as: system colours from the application palette, RGB values as they are.
QColor ColorToQColor(TColor color);

// A plain RGB value from a colour chosen on screen.
TColor QColorToColor(const QColor& color);

// The value of a colour name ("clBlack", "clBtnFace", ...), for form descriptions; false when the
// name is not one.
bool IdentToColor(const QString& name, TColor& color);
