// The About box: an animated picture, a still picture, three lines of credits that turn red while
// the mouse is over them, and an OK button that puts the box away.
#pragma once

#include "platform/gui/Bevel.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Form.h"
#include "platform/gui/GifAnimator.h"
#include "platform/gui/Image.h"
#include "platform/gui/RxLabel.h"

class TCreditFrm : public TForm {
  Q_OBJECT
 public:
  TCreditFrm();

  Published<TRxLabel> webLbl{this, "webLbl"};
  Published<TImage> Image1{this, "Image1"};
  Published<TBevel> Bevel1{this, "Bevel1"};
  Published<TBitBtn> BitBtn1{this, "BitBtn1"};
  Published<TRxGIFAnimator> RxGIFAnimator1{this, "RxGIFAnimator1"};

  void webLblMouseEnter(QObject* Sender);
  void webLblMouseLeave(QObject* Sender);
  void BitBtn1Click(QObject* Sender);
};

extern TCreditFrm* CreditFrm;
