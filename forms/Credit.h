// The About box.
#pragma once

#include "platform/Form.h"

class TCreditFrm : public TForm {
  Q_OBJECT
 public:
  TCreditFrm();
};

extern TCreditFrm* CreditFrm;
