// Button glyphs: 16-colour pixel art on a key colour that buttons treat as transparent.
#pragma once

#include <QImage>
#include <QList>
#include <QRgb>

// The standard 16-colour VGA palette the glyphs are drawn in.
QList<QRgb> glyphPalette();

// The background of every glyph. Buttons take the bottom-left pixel as the transparent colour,
// so no drawing uses this colour and no drawing touches that pixel.
QRgb glyphKeyColor();

// 20 x 20 single images.
QImage fontGlyph();
QImage colorGlyph();
QImage screenGlyph();

// Two square images side by side, normal then disabled: 32 x 16 and 36 x 18.
QImage testGlyph();
QImage okGlyph();
QImage cancelGlyph();
QImage helpGlyph();
