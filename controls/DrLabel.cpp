#include "DrLabel.h"
