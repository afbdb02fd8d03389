/*
 * Loads through fontconfig's FcInit, which does nothing when a configuration is already current.
 */
#include "FontConfiguration.h"

#include <fontconfig/fontconfig.h>

void LoadFontConfiguration() { FcInit(); }
