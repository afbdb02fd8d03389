/*
 * Keeps a push button's icon in step with its glyph, and routes a form's dialog keys to its
 * buttons. SetKind works through the ordinary setters, so later calls to them override what it
 * set. PressDialogButton looks the target up at each key press and clicks it, which reaches
 * FOnClick through the clicked signal.
 */
#include "BitBtn.h"

#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <array>

#include "ErrorReport.h"
#include "Text.h"
#include "WidgetFont.h"

namespace {

struct KindLook {
  const char* caption;
  const char* glyph;
};

// Indexed by TBitBtnKind, so the rows must keep the order of the enum.
constexpr std::array<KindLook, 4> kKindLooks{{
    {nullptr, nullptr},
    {"OK", ":/glyphs/ok.bmp"},
    {"Cancel", ":/glyphs/cancel.bmp"},
    {"&Help", ":/glyphs/help.bmp"},
}};

TBitBtn* FindButton(QWidget* form, bool (TBitBtn::*is)() const) {
  // If several buttons qualify, the first one found wins; setting Cancel on one does not clear it
  // on another.
  for (TBitBtn* button : form->findChildren<TBitBtn*>()) {
    if ((button->*is)()) return button;
  }
  return nullptr;
}

}  // namespace

TBitBtn::TBitBtn(QWidget* parent) : QPushButton(parent), FFont(new TFont(this)) {
  FFont->setObjectName(QStringLiteral("Font"));
  FFont->OnChange = [this](QObject*) { ApplyFontToWidget(*FFont, this); };
  ApplyFontToWidget(*FFont, this);
  resize(75, 25);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (FOnClick) CallGuarded([this] { FOnClick(this); });
  });
}

void TBitBtn::SetCancel(bool value) {
  if (FCancel == value) return;
  FCancel = value;
}

void TBitBtn::SetCaption(const QString& value) {
  const QString caption = CutText(value);
  // Compares the cut text, so setting the same overlong caption again changes nothing.
  if (text() == caption) return;
  setText(caption);
}

void TBitBtn::SetDefault(bool value) {
  if (isDefault() == value) return;
  setDefault(value);
}

void TBitBtn::SetGlyph(const QString& value) {
  if (FGlyph.Path() == value) return;
  FGlyph.SetPath(value);
  UpdateIcon();
}

void TBitBtn::SetNumGlyphs(int value) {
  if (FGlyph.Count() == value) return;
  FGlyph.SetCount(value);
  UpdateIcon();
}

void TBitBtn::SetKind(TBitBtnKind value) {
  if (FKind == value) return;
  FKind = value;
  if (value == bkCustom) return;
  const KindLook& look = kKindLooks[value];
  SetCaption(QString::fromLatin1(look.caption));
  SetGlyph(QString::fromLatin1(look.glyph));
  SetNumGlyphs(2);
  // Both flags are set for each kind but bkCustom: going from bkOK to bkHelp clears Default.
  SetDefault(value == bkOK);
  SetCancel(value == bkCancel);
}

void TBitBtn::UpdateIcon() {
  if (FGlyph.Empty()) {
    setIcon(QIcon());
    return;
  }
  QIcon icon(QPixmap::fromImage(FGlyph.Image(true)));
  // With a single image, Qt derives the disabled look from the normal one.
  if (FGlyph.Count() > 1) icon.addPixmap(QPixmap::fromImage(FGlyph.Image(false)), QIcon::Disabled);
  setIcon(icon);
  setIconSize(FGlyph.Size());
}

bool PressDialogButton(QWidget* form, const QKeyEvent& event) {
  // The keypad's Enter carries KeypadModifier, which must not count as a held key.
  if ((event.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  TBitBtn* button = nullptr;
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      button = qobject_cast<TBitBtn*>(form->focusWidget());
      if (button == nullptr) button = FindButton(form, &TBitBtn::Default);
      break;
    case Qt::Key_Escape:
      button = FindButton(form, &TBitBtn::Cancel);
      break;
    default:
      return false;
  }
  // A disabled focused button ends the search here; Enter does not move on to the default button.
  if (button == nullptr || !button->isEnabled() || !button->isVisible()) return false;
  button->click();
  return true;
}
