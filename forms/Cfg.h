// The configuration dialog. Its controls hold every setting of the program: the settings file is
// loaded into them when the form is created and saved from them on OK, and the saver screen reads
// them whenever it is shown and at every tick.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Dialogs.h"
#include "platform/Form.h"
#include "platform/SpinEdit.h"

class TCfgFrm : public TForm {
  Q_OBJECT
 public:
  TCfgFrm();

  Published<QPushButton> BitBtn2{this, "BitBtn2"};
  Published<QPushButton> btnOK{this, "btnOK"};
  Published<TSpinEdit> spnBanner{this, "spnBanner"};
  Published<QLineEdit> Edit1{this, "Edit1"};
  Published<QCheckBox> Check1{this, "Check1"};
  Published<TFontDialog> ClockFont{this, "ClockFont"};
  Published<TColorDialog> ColorDialog1{this, "ColorDialog1"};
  Published<TColorDialog> ScreenDialog{this, "ScreenDialog"};
  Published<QCheckBox> CheckBox1{this, "CheckBox1"};
  Published<QCheckBox> RandomCB{this, "RandomCB"};
  Published<QComboBox> ClockCB{this, "ClockCB"};
  Published<QCheckBox> RandomC{this, "RandomC"};
  Published<QCheckBox> EnableCl{this, "EnableCl"};
  Published<QCheckBox> DateChk{this, "DateChk"};
  Published<QCheckBox> BanPos{this, "BanPos"};

  // The message box's font, which holds the banner's face, size and colour.
  TFont& Edit1Font() const;

  void FormCreate(QObject* Sender);
  void BitBtn2Click(QObject* Sender);
  void btnOKClick(QObject* Sender);

  void LoadSettings();
  // Raises EIniFileException when the file cannot be written; the keys before it stay written.
  void SaveSettings();
};

extern TCfgFrm* CfgFrm;
