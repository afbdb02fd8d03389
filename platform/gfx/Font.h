// A font description: name, height in pixels (negative for a size in points), colour, style and
// pitch, with a change notification for the control that owns it.
#pragma once

#include <QFont>
#include <QObject>
#include <QString>

#include "Color.h"
#include "Events.h"

class TFont : public QObject {
  Q_OBJECT
 public:
  enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
  Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
  Q_FLAG(TFontStyles)
  enum TFontPitch { fpDefault, fpVariable, fpFixed };
  Q_ENUM(TFontPitch)

  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(int Height READ Height WRITE SetHeight)
  Q_PROPERTY(QString Name READ Name WRITE SetName)
  Q_PROPERTY(TFontPitch Pitch READ Pitch WRITE SetPitch)
  Q_PROPERTY(int Size READ Size WRITE SetSize)
  Q_PROPERTY(TFontStyles Style READ Style WRITE SetStyle)

  // The screens the forms were laid out for.
  static constexpr int PixelsPerInch = 96;

  explicit TFont(QObject* owner = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  int Height() const { return FHeight; }
  void SetHeight(int value);
  const QString& Name() const { return FName; }
  void SetName(const QString& value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  // Size and height are two views of one quantity: height = -(size * 96 / 72), rounded.
  int Size() const;
  void SetSize(int value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);

  // Copies every attribute of source, with one change notification when anything differs.
  void Assign(const TFont& source);
  bool SameAs(const TFont& other) const;

  // The face to draw with: the name through the substitution table, the height as a pixel size.
  QFont ToQFont() const;

  TNotifyEvent OnChange;

 private:
  void Changed();

  TColor FColor = clWindowText;
  int FHeight = -13;
  QString FName = QStringLiteral("System");
  TFontPitch FPitch = fpDefault;
  TFontStyles FStyle;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TFont::TFontStyles)

// Windows' MulDiv: a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);
