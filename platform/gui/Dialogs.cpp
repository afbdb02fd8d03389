/*
 * Runs the message, font and colour boxes modally over the active window. Each passes through
 * RunModal, so a terminating application refuses them and the choosers report a cancel. The
 * choosers copy their stored value into a Qt dialog and write back only after it was accepted.
 */
#include "Dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontDialog>
#include <QMessageBox>

#include "Application.h"
#include "FontSubstitution.h"

namespace {

int RunModal(QDialog& box) {
  // Works without an application object too; the box then runs directly.
  return Application != nullptr ? Application->ExecModal(box) : box.exec();
}

}  // namespace

void MessageDlg(const QString& message, TMsgDlgType type) {
  struct Look {
    const char* caption;
    QMessageBox::Icon icon;
  };
  // Indexed by TMsgDlgType, so the entries must follow the order of the enum.
  static constexpr Look kLooks[] = {{"Warning", QMessageBox::Warning},
                                    {"Error", QMessageBox::Critical},
                                    {"Information", QMessageBox::Information},
                                    {"Confirm", QMessageBox::Question}};
  const Look& look = kLooks[int(type)];
  QMessageBox box(look.icon, QString::fromLatin1(look.caption), message, QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.setDefaultButton(box.addButton(QStringLiteral("&OK"), QMessageBox::AcceptRole));
  RunModal(box);
}

TFontDialog::TFontDialog(QObject* owner) : QObject(owner), FFont(new TFont(this)) {
  FFont->setObjectName(QStringLiteral("Font"));
}

bool TFontDialog::Execute() {
  QFont current(SubstituteFontFace(FFont->Name()));
  // Qt takes only point sizes above 0, so a size of 0 or less opens the chooser at 1.
  current.setPointSize(qMax(1, FFont->Size()));
  current.setBold(FFont->Style().testFlag(TFont::fsBold));
  current.setItalic(FFont->Style().testFlag(TFont::fsItalic));
  current.setUnderline(FFont->Style().testFlag(TFont::fsUnderline));
  current.setStrikeOut(FFont->Style().testFlag(TFont::fsStrikeOut));

  QFontDialog dialog(current, QApplication::activeWindow());
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  // The face the chooser shows for the name: its stand-in, or the nearest face when the name is
  // not installed.
  const QString shownFace = dialog.currentFont().family();
  // Leaving before the first setter keeps the font untouched on a cancel.
  if (RunModal(dialog) != QDialog::Accepted) return false;

  const QFont chosen = dialog.selectedFont();
  // The face shown at the start keeps the old name, so that an unchanged choice stores the
  // settings as they were.
  if (chosen.family() != shownFace) FFont->SetName(chosen.family());
  // pointSize() is -1 for a font sized in pixels, which is then converted: at 96 pixels per inch,
  // 32 pixels would give 32 * 72 / 96 = 24 points.
  const int points = chosen.pointSize() > 0 ? chosen.pointSize()
                                            : MulDiv(chosen.pixelSize(), 72, TFont::PixelsPerInch);
  FFont->SetSize(points);
  TFont::TFontStyles style;
  // The font stores bold as a plain flag, so weights between Normal and Bold, such as Medium,
  // become bold as well.
  if (chosen.weight() > QFont::Normal) style |= TFont::fsBold;
  if (chosen.italic()) style |= TFont::fsItalic;
  if (chosen.underline()) style |= TFont::fsUnderline;
  if (chosen.strikeOut()) style |= TFont::fsStrikeOut;
  // Built from empty and set as a whole, so styles switched off in the chooser are dropped.
  FFont->SetStyle(style);
  return true;
}

TColorDialog::TColorDialog(QObject* owner) : QObject(owner) {}

bool TColorDialog::Execute() {
  QColorDialog dialog(ColorToQColor(FColor), QApplication::activeWindow());
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  if (RunModal(dialog) != QDialog::Accepted) return false;
  FColor = QColorToColor(dialog.selectedColor());
  return true;
}
