// The font and colour choosers: components without a window of their own that hold a font or a
// colour and run Qt's own (non-native) dialogs on it.
#pragma once

#include <QObject>

#include "Color.h"
#include "Font.h"

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// A modal message box with one OK button ("&OK"), captioned by its type ("Warning", "Error",
// "Information", "Confirm") and carrying that type's icon.
void MessageDlg(const QString& message, TMsgDlgType type);

class TFontDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(TFont* Font READ Font)
  Q_PROPERTY(int MaxFontSize READ MaxFontSize WRITE SetMaxFontSize)
  Q_PROPERTY(int MinFontSize READ MinFontSize WRITE SetMinFontSize)
 public:
  // The sizes in points the chooser lets a user choose, the list's and any typed in.
  static constexpr int SmallestSize = 1;
  static constexpr int LargestSize = 512;

  explicit TFontDialog(QObject* owner = nullptr);

  TFont* Font() const { return FFont; }
  int MaxFontSize() const { return FMaxFontSize; }
  void SetMaxFontSize(int value) { FMaxFontSize = value; }
  int MinFontSize() const { return FMinFontSize; }
  void SetMinFontSize(int value) { FMinFontSize = value; }

  // Opens the chooser on the font; on confirming, the font takes the chosen face, size and style
  // and keeps its colour. True when the user confirmed.
  bool Execute();

 private:
  TFont* FFont;
  int FMaxFontSize = 0;
  int FMinFontSize = 0;
};

class TColorDialog : public QObject {
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
 public:
  explicit TColorDialog(QObject* owner = nullptr);

  TColor Color() const { return FColor; }
  void SetColor(TColor value) { FColor = value; }

  // Opens the chooser with the colour selected; on confirming, the colour becomes the chosen one as
  // plain red, green and blue. True when the user confirmed.
  bool Execute();

 private:
  TColor FColor = clBlack;
};
