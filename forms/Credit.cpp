#include "Credit.h"

TCreditFrm* CreditFrm = nullptr;

TCreditFrm::TCreditFrm() { ReadForm(QStringLiteral(":/forms/Credit.form")); }
