// The configuration dialog. Its controls hold every setting of the program: the settings file is
// loaded into them when the form is created and saved from them on OK, and the saver screen reads
// them whenever it is shown and at every tick.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include "controls/DrLabel.h"
#include "platform/gui/Bevel.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Form.h"
#include "platform/gui/Label.h"
#include "platform/gui/SpinEdit.h"
#include "platform/gui/Win95Buttons.h"

class TCfgFrm : public TForm {
  Q_OBJECT
 public:
  TCfgFrm();

  Published<TBitBtn> BitBtn1{this, "BitBtn1"};
  Published<TBitBtn> BitBtn2{this, "BitBtn2"};
  Published<TBitBtn> btnOK{this, "btnOK"};
  Published<TSpinEdit> spnBanner{this, "spnBanner"};
  Published<QLineEdit> Edit1{this, "Edit1"};
  Published<QCheckBox> Check1{this, "Check1"};
  Published<TFontDialog> ClockFont{this, "ClockFont"};
  Published<TWin95SpeedButton> CFBtn{this, "CFBtn"};
  Published<TWin95SpeedButton> CFBtn2{this, "CFBtn2"};
  Published<TBevel> Bevel1{this, "Bevel1"};
  Published<TDRLabel> DRLabel1{this, "DRLabel1"};
  Published<TColorDialog> ColorDialog1{this, "ColorDialog1"};
  Published<TBitBtn> BitBtn3{this, "BitBtn3"};
  Published<TColorDialog> ScreenDialog{this, "ScreenDialog"};
  Published<TWin95Button> ScreenBtn{this, "ScreenBtn"};
  Published<QCheckBox> CheckBox1{this, "CheckBox1"};
  Published<QCheckBox> RandomCB{this, "RandomCB"};
  Published<QComboBox> ClockCB{this, "ClockCB"};
  Published<QCheckBox> RandomC{this, "RandomC"};
  Published<QCheckBox> EnableCl{this, "EnableCl"};
  Published<TLabel> Label1{this, "Label1"};
  Published<TBevel> Bevel2{this, "Bevel2"};
  Published<TLabel> Label3{this, "Label3"};
  Published<TBevel> Bevel3{this, "Bevel3"};
  Published<TBevel> Bevel4{this, "Bevel4"};
  Published<TBevel> Bevel5{this, "Bevel5"};
  Published<TDRLabel> DRLabel2{this, "DRLabel2"};
  Published<TBevel> Bevel6{this, "Bevel6"};
  Published<TLabel> Label2{this, "Label2"};
  Published<TWin95Button> BnFoBtn{this, "BnFoBtn"};
  Published<TWin95Button> BaCoBtn{this, "BaCoBtn"};
  Published<TColorDialog> ColorDialog2{this, "ColorDialog2"};
  Published<TFontDialog> BannerFont{this, "BannerFont"};
  Published<TLabel> Label4{this, "Label4"};
  Published<QCheckBox> DateChk{this, "DateChk"};
  Published<QCheckBox> BanPos{this, "BanPos"};
  Published<TDRLabel> DRLabel3{this, "DRLabel3"};

  // The message box's font, which holds the banner's face, size and colour.
  TFont& Edit1Font() const;

  void FormCreate(QObject* Sender);
  void BitBtn2Click(QObject* Sender);
  void BitBtn1Click(QObject* Sender);
  void btnOKClick(QObject* Sender);
  void CFBtnClick(QObject* Sender);
  void CFBtnMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void CFBtnMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void CFBtn2Click(QObject* Sender);
  void CFBtn2MouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void CFBtn2MouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BitBtn3Click(QObject* Sender);
  void ScreenBtnClick(QObject* Sender);
  void BnFoBtnClick(QObject* Sender);
  void BaCoBtnClick(QObject* Sender);
  void ScreenBtnMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ScreenBtnMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BnFoBtnMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BnFoBtnMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BaCoBtnMouseUp(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void BaCoBtnMouseDown(QObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

  void LoadSettings();
  // Writes the seventeen keys in one replacement of the file. Raises EIniFileException when the
  // file cannot be written, leaving it as it was.
  void SaveSettings();

 private:
  // Sets the dog-ear of a chooser button to its press or its release colour.
  void ColourDogEar(QObject* button, bool pressed);
};

extern TCfgFrm* CfgFrm;
