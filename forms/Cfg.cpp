/*
 * Runs the settings dialog: it fills the controls from an INI file, lets the user change them, and
 * writes them back when btnOKClick runs. The controls and dialog components are themselves the
 * store of the current values, and the table kSettings ties each INI key to the control property
 * that holds it. LoadSettings and SaveSettings both walk that table, so a row added there is
 * loaded and saved without further code. The constructor must have read the form before FormCreate
 * loads the settings, because the table's accessors dereference the controls. The remaining
 * handlers open choosers, show other forms or recolour the chooser buttons.
 */
#include "Cfg.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "forms/Credit.h"
#include "forms/Scrn.h"
#include "platform/core/IniFile.h"
#include "platform/core/Text.h"
#include "platform/gui/FormReader.h"
#include "platform/gui/WidgetFont.h"

TCfgFrm* CfgFrm = nullptr;

namespace {

const QString SettingsFile = QStringLiteral("halvex.INI");
const QString Section = QStringLiteral("Config");

// The kind picks both the accessor pair and the INI call. Integer and Colour are treated alike;
// FontSize differs from them only on loading, where its range is enforced.
enum class Kind { Text, Integer, Boolean, Colour, FontSize };

// One setting: its key, how it is stored, its default and the control property that holds it.
// Text settings use the text accessors, every other kind the number accessors.
struct Setting {
  const char* key;
  Kind kind;
  // For a Boolean any value other than 0 means true. Text rows carry 0 here and it is not read.
  int defaultNumber;
  const char* defaultText;
  // Plain function pointers, so the lambdas in the table must stay without captures; the form they
  // work on is passed in at each call.
  QString (*getText)(const TCfgFrm&);
  void (*setText)(TCfgFrm&, const QString&);
  int (*getNumber)(const TCfgFrm&);
  void (*setNumber)(TCfgFrm&, int);
};

// Fill the accessor slots that a row's kind does not use. Loading and saving choose the slot by
// kind alone and do not test it for null, so a row whose kind and accessors disagree would call a
// null pointer.
constexpr auto NoText = nullptr;
constexpr auto NoNumber = nullptr;

// The seventeen settings, in the order in which they are loaded and saved.
const std::array<Setting, 17> kSettings{{
    {"Edit1", Kind::Text, 0, "Coming soon", [](const TCfgFrm& f) { return f.Edit1->text(); },
     [](TCfgFrm& f, const QString& v) { f.Edit1->setText(v); }, NoNumber, NoNumber},
    {"Banner", Kind::Integer, 100, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return f.spnBanner->Value(); },
     [](TCfgFrm& f, int v) { f.spnBanner->SetValue(v); }},
    {"BannerClock", Kind::Boolean, 0, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.Check1->isChecked()); },
     [](TCfgFrm& f, int v) { f.Check1->setChecked(v != 0); }},
    {"BannerFName", Kind::Text, 0, "arial", [](const TCfgFrm& f) { return f.Edit1Font().Name(); },
     [](TCfgFrm& f, const QString& v) { f.Edit1Font().SetName(v); }, NoNumber, NoNumber},
    {"BannerFSize", Kind::FontSize, 16, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return f.Edit1Font().Size(); },
     [](TCfgFrm& f, int v) { f.Edit1Font().SetSize(v); }},
    {"BannerFColor", Kind::Colour, 16776960, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.Edit1Font().Color()); },
     [](TCfgFrm& f, int v) { f.Edit1Font().SetColor(v); }},
    {"EnableClock", Kind::Boolean, 1, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.EnableCl->isChecked()); },
     [](TCfgFrm& f, int v) { f.EnableCl->setChecked(v != 0); }},
    {"ClockFontName", Kind::Text, 0, "arial",
     [](const TCfgFrm& f) { return f.ClockFont->Font()->Name(); },
     [](TCfgFrm& f, const QString& v) { f.ClockFont->Font()->SetName(v); }, NoNumber, NoNumber},
    {"ClockFontSize", Kind::FontSize, 72, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return f.ClockFont->Font()->Size(); },
     [](TCfgFrm& f, int v) { f.ClockFont->Font()->SetSize(v); }},
    {"ClockFontColor", Kind::Colour, 16711680, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.ColorDialog1->Color()); },
     [](TCfgFrm& f, int v) { f.ColorDialog1->SetColor(v); }},
    {"ClockPos", Kind::Text, 0, "Center", [](const TCfgFrm& f) { return f.ClockCB->currentText(); },
     [](TCfgFrm& f, const QString& v) { f.ClockCB->setCurrentText(v); }, NoNumber, NoNumber},
    {"CloRC", Kind::Boolean, 0, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.RandomC->isChecked()); },
     [](TCfgFrm& f, int v) { f.RandomC->setChecked(v != 0); }},
    {"StartScreen", Kind::Boolean, 1, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.CheckBox1->isChecked()); },
     [](TCfgFrm& f, int v) { f.CheckBox1->setChecked(v != 0); }},
    {"ScreenColor", Kind::Colour, 0, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.ScreenDialog->Color()); },
     [](TCfgFrm& f, int v) { f.ScreenDialog->SetColor(v); }},
    {"RandomCB", Kind::Boolean, 0, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.RandomCB->isChecked()); },
     [](TCfgFrm& f, int v) { f.RandomCB->setChecked(v != 0); }},
    {"Date", Kind::Boolean, 1, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.DateChk->isChecked()); },
     [](TCfgFrm& f, int v) { f.DateChk->setChecked(v != 0); }},
    {"BanPos", Kind::Boolean, 1, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.BanPos->isChecked()); },
     [](TCfgFrm& f, int v) { f.BanPos->setChecked(v != 0); }},
}};

// The dog-ear colours of the chooser buttons while a mouse button is held on them, and after; the
// release colour is the one the button has in the form description.
struct DogEarColours {
  // Compared with the object name of the button that sent the event, so renaming a button in the
  // form description means renaming it here too.
  const char* button;
  TColor pressed;
  TColor released;
};

constexpr std::array<DogEarColours, 5> kDogEarColours{{
    {"CFBtn", 0x0000FF, 0x80FF80},
    {"CFBtn2", 0xFFFFFF, 0xFF8080},
    {"ScreenBtn", 0x80FF80, 0x8080FF},
    {"BnFoBtn", 0xFF0080, 0xFFFF00},
    {"BaCoBtn", 0x4080FF, 0x80FFFF},
}};

const QString ClashWarning = QStringLiteral("Clock and banner have the same position");

}  // namespace

// Classes and handlers are registered before ReadForm, so that their names are known when the form
// description is read. A control class or handler newly used by the form has to be added to these
// lists as well.
TCfgFrm::TCfgFrm() {
  RegisterComponentClasses<QCheckBox, QComboBox, QLineEdit, TBevel, TBitBtn, TColorDialog, TDRLabel,
                           TFontDialog, TLabel, TSpinEdit, TWin95Button, TWin95SpeedButton>();
  PublishMethods({
      {"FormCreate", Method(this, &TCfgFrm::FormCreate)},
      {"BitBtn2Click", Method(this, &TCfgFrm::BitBtn2Click)},
      {"BitBtn1Click", Method(this, &TCfgFrm::BitBtn1Click)},
      {"btnOKClick", Method(this, &TCfgFrm::btnOKClick)},
      {"CFBtnClick", Method(this, &TCfgFrm::CFBtnClick)},
      {"CFBtnMouseDown", Method(this, &TCfgFrm::CFBtnMouseDown)},
      {"CFBtnMouseUp", Method(this, &TCfgFrm::CFBtnMouseUp)},
      {"CFBtn2Click", Method(this, &TCfgFrm::CFBtn2Click)},
      {"CFBtn2MouseDown", Method(this, &TCfgFrm::CFBtn2MouseDown)},
      {"CFBtn2MouseUp", Method(this, &TCfgFrm::CFBtn2MouseUp)},
      {"BitBtn3Click", Method(this, &TCfgFrm::BitBtn3Click)},
      {"ScreenBtnClick", Method(this, &TCfgFrm::ScreenBtnClick)},
      {"BnFoBtnClick", Method(this, &TCfgFrm::BnFoBtnClick)},
      {"BaCoBtnClick", Method(this, &TCfgFrm::BaCoBtnClick)},
      {"ScreenBtnMouseDown", Method(this, &TCfgFrm::ScreenBtnMouseDown)},
      {"ScreenBtnMouseUp", Method(this, &TCfgFrm::ScreenBtnMouseUp)},
      {"BnFoBtnMouseUp", Method(this, &TCfgFrm::BnFoBtnMouseUp)},
      {"BnFoBtnMouseDown", Method(this, &TCfgFrm::BnFoBtnMouseDown)},
      {"BaCoBtnMouseUp", Method(this, &TCfgFrm::BaCoBtnMouseUp)},
      {"BaCoBtnMouseDown", Method(this, &TCfgFrm::BaCoBtnMouseDown)},
  });
  ReadForm(QStringLiteral(":/forms/Cfg.form"));
}

// The banner's font name, size and colour have no fields of their own: they live in the font of
// the message's edit box. The method is const yet returns a changeable font, which the table's
// setters and the banner choosers write through.
TFont& TCfgFrm::Edit1Font() const { return *WidgetFont(Edit1); }

void TCfgFrm::FormCreate(QObject*) { LoadSettings(); }

// Closes without SaveSettings, so changes made in the controls do not reach the INI file.
void TCfgFrm::BitBtn2Click(QObject*) { Close(); }

void TCfgFrm::btnOKClick(QObject*) {
  SaveSettings();
  Close();
}

void TCfgFrm::BitBtn1Click(QObject*) {
  // Exact comparison: only these two texts place the clock where the band is.
  const QString position = ClockCB->currentText();
  // With BanPos checked, "Bottom" clashes and "Top" does not; unchecked, it is the other way
  // round. The default settings, BanPos on and "Center", pass.
  const bool clash = BanPos->isChecked() ? position == u"Bottom" : position == u"Top";
  if (clash) {
    MessageDlg(ClashWarning, TMsgDlgType::mtWarning);
    return;
  }
  // Nothing is saved on this path, so the INI file may still hold older values than the controls
  // when the form shows.
  ScrnFrm->Show();
}

void TCfgFrm::BitBtn3Click(QObject*) { CreditFrm->Show(); }

// The result needs no handling, because ClockFont's own font is where the clock's font name and
// size are kept for saving. The colour in that font is not saved: ClockFontColor comes from
// ColorDialog1.
void TCfgFrm::CFBtnClick(QObject*) { ClockFont->Execute(); }

void TCfgFrm::CFBtn2Click(QObject*) { ColorDialog1->Execute(); }

// As with ColorDialog1, the dialog's colour is itself the setting, here ScreenColor, so nothing is
// copied after it closes.
void TCfgFrm::ScreenBtnClick(QObject*) { ScreenDialog->Execute(); }

// The banner's choosers open on the message's look as it stands, so that confirming them untouched
// keeps it.
void TCfgFrm::BnFoBtnClick(QObject*) {
  BannerFont->Font()->SetName(Edit1Font().Name());
  BannerFont->Font()->SetSize(Edit1Font().Size());
  // The dialog works on its own font, so a cancelled choice leaves the message as it was. Only
  // name and size are taken over; the colour is left to BaCoBtnClick.
  if (BannerFont->Execute()) {
    Edit1Font().SetName(BannerFont->Font()->Name());
    Edit1Font().SetSize(BannerFont->Font()->Size());
  }
  // Runs whether or not the choice was confirmed, and replaces any colour the dialog's font holds
  // with the message's.
  BannerFont->Font()->SetColor(Edit1Font().Color());
}

void TCfgFrm::BaCoBtnClick(QObject*) {
  // Unlike ColorDialog1, this dialog holds no setting: it is loaded from the message's font each
  // time and its colour counts only when confirmed.
  ColorDialog2->SetColor(Edit1Font().Color());
  if (ColorDialog2->Execute()) Edit1Font().SetColor(ColorDialog2->Color());
}

// Shared by all the mouse handlers below. The button is found by its name, not by the handler that
// was called, so the handlers differ only in the pressed flag. For CFBtn, pressing gives 0x0000FF
// and releasing 0x80FF80; a button missing from the table keeps its colour.
void TCfgFrm::ColourDogEar(QObject* button, bool pressed) {
  for (const DogEarColours& colours : kDogEarColours) {
    if (button->objectName() == QLatin1String(colours.button)) {
      // The cast is unchecked, so each name in kDogEarColours must belong to a TWin95SpeedButton.
      static_cast<TWin95SpeedButton*>(button)->SetDogEarColor(pressed ? colours.pressed
                                                                      : colours.released);
      return;
    }
  }
}

void TCfgFrm::CFBtnMouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, true);
}

void TCfgFrm::CFBtnMouseUp(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, false);
}

void TCfgFrm::CFBtn2MouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, true);
}

void TCfgFrm::CFBtn2MouseUp(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, false);
}

void TCfgFrm::ScreenBtnMouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, true);
}

void TCfgFrm::ScreenBtnMouseUp(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, false);
}

void TCfgFrm::BnFoBtnMouseUp(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, false);
}

void TCfgFrm::BnFoBtnMouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, true);
}

void TCfgFrm::BaCoBtnMouseUp(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, false);
}

void TCfgFrm::BaCoBtnMouseDown(QObject* Sender, TMouseButton, TShiftState, int, int) {
  ColourDogEar(Sender, true);
}

// A key that is absent takes the default from its row, so without an INI file the form shows the
// defaults throughout.
void TCfgFrm::LoadSettings() {
  const TIniFile ini(SettingsFile);
  for (const Setting& setting : kSettings) {
    const QString key = QString::fromLatin1(setting.key);
    switch (setting.kind) {
      case Kind::Text:
        setting.setText(*this,
                        ini.ReadString(Section, key, QString::fromLatin1(setting.defaultText)));
        break;
      case Kind::Integer:
      case Kind::Colour:
        setting.setNumber(*this, ini.ReadInteger(Section, key, setting.defaultNumber));
        break;
      // The number is narrowed to 16 bits before it is clamped, so large values wrap first: 65552
      // becomes 16, while 40000 becomes -25536 and ends at SmallestSize.
      case Kind::FontSize:
        // Only the sizes a user can choose: none, negative or huge ones lay the lines over one
        // another or take the band's text beyond what can be drawn.
        setting.setNumber(
            *this,
            std::clamp<int>(std::int16_t(ini.ReadInteger(Section, key, setting.defaultNumber)),
                            TFontDialog::SmallestSize, TFontDialog::LargestSize));
        break;
      // The default goes from number to bool for the read, and the result back to 0 or 1, because
      // Boolean rows share the integer setter.
      case Kind::Boolean:
        setting.setNumber(*this, int(ini.ReadBool(Section, key, setting.defaultNumber != 0)));
        break;
    }
  }
}

// Writes every row, changed or not, so defaults taken at loading become explicit entries in the
// file.
void TCfgFrm::SaveSettings() {
  TIniFile ini(SettingsFile);
  for (const Setting& setting : kSettings) {
    const QString key = QString::fromLatin1(setting.key);
    switch (setting.kind) {
      // The text is cut only on its way to the file; the control keeps it in full until the
      // settings are next loaded.
      case Kind::Text:
        ini.WriteString(Section, key, CutText(setting.getText(*this)));
        break;
      case Kind::Integer:
      case Kind::Colour:
      // Sizes are written as they stand, since the permitted range is applied when they are read.
      case Kind::FontSize:
        ini.WriteInteger(Section, key, setting.getNumber(*this));
        break;
      case Kind::Boolean:
        ini.WriteBool(Section, key, setting.getNumber(*this) != 0);
        break;
    }
  }
  // Called once, after the last row has been written, and so before btnOKClick closes the form.
  ini.UpdateFile();
}
