#include "Scrn.h"

TScrnFrm* ScrnFrm = nullptr;

TScrnFrm::TScrnFrm() { ReadForm(QStringLiteral(":/forms/Scrn.form")); }
