// The plain label: a windowless control that shows a caption in its font, left-aligned,
// right-aligned or centred, on its own colour or, when transparent, on whatever its parent painted
// beneath. With AutoSize it takes the size of its caption. While ParentColor or ParentFont is set
// it follows the Color or Font property of its parent.
#pragma once

#include <QString>

#include "Color.h"
#include "Font.h"
#include "GlyphCache.h"
#include "GraphicControl.h"

class TLabel : public TGraphicControl {
  Q_OBJECT
 public:
  enum TAlignment { taLeftJustify, taRightJustify, taCenter };
  Q_ENUM(TAlignment)

 private:
  Q_PROPERTY(TAlignment Alignment READ Alignment WRITE SetAlignment)
  Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(TFont* Font READ Font)
  Q_PROPERTY(bool ParentColor READ ParentColor WRITE SetParentColor)
  Q_PROPERTY(bool ParentFont READ ParentFont WRITE SetParentFont)
  Q_PROPERTY(bool ShowAccelChar READ ShowAccelChar WRITE SetShowAccelChar)
  Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
  Q_PROPERTY(bool WordWrap READ WordWrap WRITE SetWordWrap)

 public:
  explicit TLabel(QWidget* parent = nullptr);

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  // At most 255 characters; longer captions are cut.
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& value);
  // A colour of the label's own; setting it ends following the parent's.
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // Any change of the label's font ends following the parent's.
  TFont* Font() const { return FFont; }
  bool ParentColor() const { return FParentColor; }
  void SetParentColor(bool value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);

 protected:
  void Paint() override;
  // A caption of one line: where its glyphs stand; any other: the whole label.
  QRect InkBounds() const override;
  // The caption laid out in rect as the label shows it (aligned, tabs expanded, broken at word
  // boundaries to fit the width, from the top), in the label's font and the given colour.
  void DrawCaption(const QRect& rect, TColor color);

  // The parent's notifications of a change of its Color or Font.
  void customEvent(QEvent* event) override;

 private:
  // Whether the caption shows as one line, its characters as they are.
  bool OneLine(const QString& caption) const;
  // Asks for a repaint of what a caption of the same size changes from the previous one.
  void InvalidateChange(const QString& previous);
  void FontChanged();
  void AdjustBounds();
  void AdoptParentColor();
  void AdoptParentFont();
  int TextFlags() const;

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  QString FCaption;
  TColor FColor = clWindow;
  TFont* FFont;
  bool FParentColor = true;
  bool FParentFont = true;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  bool FWordWrap = false;
  GlyphCache FGlyphs;  // a large caption's glyphs, drawn again at every paint
};
