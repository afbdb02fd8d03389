#include "CRLabel.h"
