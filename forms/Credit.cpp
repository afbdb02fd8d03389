/*
 * Builds the box from its form resource, once the component classes and the handlers are
 * registered by name; the handlers then only recolour webLbl or close the form.
 */
#include "Credit.h"

#include "platform/gui/FormReader.h"

TCreditFrm* CreditFrm = nullptr;

TCreditFrm::TCreditFrm() {
  RegisterComponentClasses<TBevel, TBitBtn, TImage, TRxGIFAnimator, TRxLabel>();
  PublishMethods({
      {"webLblMouseEnter", Method(this, &TCreditFrm::webLblMouseEnter)},
      {"webLblMouseLeave", Method(this, &TCreditFrm::webLblMouseLeave)},
      {"BitBtn1Click", Method(this, &TCreditFrm::BitBtn1Click)},
  });
  ReadForm(QStringLiteral(":/forms/Credit.form"));
}

void TCreditFrm::webLblMouseEnter(QObject*) { webLbl->Font()->SetColor(clRed); }

void TCreditFrm::webLblMouseLeave(QObject*) { webLbl->Font()->SetColor(clBlack); }

void TCreditFrm::BitBtn1Click(QObject*) { Close(); }
