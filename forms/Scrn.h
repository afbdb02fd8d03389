// The saver screen: the full-screen form that is the screen saver proper.
#pragma once

#include "platform/Form.h"

class TScrnFrm : public TForm {
  Q_OBJECT
 public:
  TScrnFrm();
};

extern TScrnFrm* ScrnFrm;
