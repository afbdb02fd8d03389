// The bitmap button: a push button with a picture left of its caption, the picture's disabled
// image while the button is disabled. An ampersand in the caption marks its accelerator. A kind
// gives the button a standard caption and picture, and makes the OK button the form's default
// button and the Cancel button its cancel button, which Enter and Esc press (PressDialogButton).
#pragma once

#include <QPushButton>
#include <QString>
#include <utility>

#include "ButtonGlyph.h"
#include "Events.h"
#include "Font.h"

class QKeyEvent;

class TBitBtn : public QPushButton {
  Q_OBJECT
 public:
  enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp };
  Q_ENUM(TBitBtnKind)

 private:
  Q_PROPERTY(bool Cancel READ Cancel WRITE SetCancel)
  Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
  Q_PROPERTY(bool Default READ Default WRITE SetDefault)
  Q_PROPERTY(TFont* Font READ Font)
  Q_PROPERTY(QString Glyph READ Glyph WRITE SetGlyph)
  Q_PROPERTY(TBitBtnKind Kind READ Kind WRITE SetKind)
  Q_PROPERTY(int NumGlyphs READ NumGlyphs WRITE SetNumGlyphs)
  Q_PROPERTY(TNotifyEvent OnClick READ OnClick WRITE SetOnClick)

 public:
  explicit TBitBtn(QWidget* parent = nullptr);

  // Esc on the form presses it.
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value);
  // At most 255 characters; longer captions are cut.
  QString Caption() const { return text(); }
  void SetCaption(const QString& value);
  // Enter on the form presses it while no other bitmap button has the focus.
  bool Default() const { return isDefault(); }
  void SetDefault(bool value);
  TFont* Font() const { return FFont; }
  // A resource path; empty for no picture. Raises Exception when the picture cannot be read.
  const QString& Glyph() const { return FGlyph.Path(); }
  void SetGlyph(const QString& value);
  // Any kind but bkCustom sets the kind's caption ("OK", "Cancel", "&Help") and picture (two
  // images), Default for bkOK only and Cancel for bkCancel only; bkCustom changes nothing else. A
  // caption or picture set afterwards replaces the kind's.
  TBitBtnKind Kind() const { return FKind; }
  void SetKind(TBitBtnKind value);
  int NumGlyphs() const { return FGlyph.Count(); }
  void SetNumGlyphs(int value);
  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent value) { FOnClick = std::move(value); }

 private:
  void UpdateIcon();

  bool FCancel = false;
  TFont* FFont;
  TButtonGlyph FGlyph;
  TBitBtnKind FKind = bkCustom;
  TNotifyEvent FOnClick;
};

// The dialog keys of a form, for keys that its focused control left alone: Enter (Return or the
// keypad's Enter) presses the focused bitmap button, or else the form's default button; Esc
// presses the form's cancel button. Keys with Shift, Ctrl or Alt press nothing, nor does a key
// whose button is disabled or hidden. True when a button was pressed.
bool PressDialogButton(QWidget* form, const QKeyEvent& event);
