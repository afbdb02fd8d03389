#include "Cfg.h"

#include <array>
#include <cstdint>

#include "platform/FormReader.h"
#include "platform/IniFile.h"
#include "platform/Text.h"
#include "platform/WidgetFont.h"

TCfgFrm* CfgFrm = nullptr;

namespace {

const QString SettingsFile = QStringLiteral("halvex.INI");
const QString Section = QStringLiteral("Config");

enum class Kind { Text, Integer, Boolean, Colour, FontSize };

// One setting: its key, how it is stored, its default and the control property that holds it.
// Text settings use the text accessors, every other kind the number accessors.
struct Setting {
  const char* key;
  Kind kind;
  int defaultNumber;
  const char* defaultText;
  QString (*getText)(const TCfgFrm&);
  void (*setText)(TCfgFrm&, const QString&);
  int (*getNumber)(const TCfgFrm&);
  void (*setNumber)(TCfgFrm&, int);
};

constexpr auto NoText = nullptr;
constexpr auto NoNumber = nullptr;

// The seventeen settings, in the order in which they are loaded and saved.
const std::array<Setting, 17> kSettings{{
    {"Edit1", Kind::Text, 0, "Coming soon",
     [](const TCfgFrm& f) { return f.Edit1->text(); },
     [](TCfgFrm& f, const QString& v) { f.Edit1->setText(v); }, NoNumber, NoNumber},
    {"Banner", Kind::Integer, 100, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return f.spnBanner->Value(); },
     [](TCfgFrm& f, int v) { f.spnBanner->SetValue(v); }},
    {"BannerClock", Kind::Boolean, 0, nullptr, NoText, NoText,
     [](const TCfgFrm& f) { return int(f.Check1->isChecked()); },
     [](TCfgFrm& f, int v) { f.Check1->setChecked(v != 0); }},
    {"BannerFName", Kind::Text, 0, "arial",
     [](const TCfgFrm& f) { return f.Edit1Font().Name(); },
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
    {"ClockPos", Kind::Text, 0, "Center",
     [](const TCfgFrm& f) { return f.ClockCB->currentText(); },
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

}  // namespace

TCfgFrm::TCfgFrm() {
  RegisterComponentClasses<QCheckBox, QComboBox, QLineEdit, QPushButton, TSpinEdit, TFontDialog,
                           TColorDialog>();
  PublishMethods({
      {"FormCreate", Method(this, &TCfgFrm::FormCreate)},
      {"BitBtn2Click", Method(this, &TCfgFrm::BitBtn2Click)},
      {"btnOKClick", Method(this, &TCfgFrm::btnOKClick)},
  });
  ReadForm(QStringLiteral(":/forms/Cfg.form"));
}

TFont& TCfgFrm::Edit1Font() const { return *WidgetFont(Edit1); }

void TCfgFrm::FormCreate(QObject*) { LoadSettings(); }

void TCfgFrm::BitBtn2Click(QObject*) { Close(); }

void TCfgFrm::btnOKClick(QObject*) {
  SaveSettings();
  Close();
}

void TCfgFrm::LoadSettings() {
  const TIniFile ini(SettingsFile);
  for (const Setting& setting : kSettings) {
    const QString key = QString::fromLatin1(setting.key);
    switch (setting.kind) {
      case Kind::Text:
        setting.setText(*this, ini.ReadString(Section, key, QString::fromLatin1(setting.defaultText)));
        break;
      case Kind::Integer:
      case Kind::Colour:
        setting.setNumber(*this, ini.ReadInteger(Section, key, setting.defaultNumber));
        break;
      case Kind::FontSize:
        setting.setNumber(*this, std::int16_t(ini.ReadInteger(Section, key, setting.defaultNumber)));
        break;
      case Kind::Boolean:
        setting.setNumber(*this, int(ini.ReadBool(Section, key, setting.defaultNumber != 0)));
        break;
    }
  }
}

void TCfgFrm::SaveSettings() {
  TIniFile ini(SettingsFile);
  for (const Setting& setting : kSettings) {
    const QString key = QString::fromLatin1(setting.key);
    switch (setting.kind) {
      case Kind::Text:
        ini.WriteString(Section, key, CutText(setting.getText(*this)));
        break;
      case Kind::Integer:
      case Kind::Colour:
      case Kind::FontSize:
        ini.WriteInteger(Section, key, setting.getNumber(*this));
        break;
      case Kind::Boolean:
        ini.WriteBool(Section, key, setting.getNumber(*this) != 0);
        break;
    }
  }
}
