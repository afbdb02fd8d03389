#include "FontConfigWarmUp.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigWarmUp::FontConfigWarmUp() {
  try {
    // The same default configuration the toolkit loads on its first font: FcInit makes it the
    // current one, which the toolkit then finds in place.
    FThread = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit loads the configuration when it needs it.
  }
}

FontConfigWarmUp::~FontConfigWarmUp() { Wait(); }

void FontConfigWarmUp::Wait() {
  if (FThread.joinable()) FThread.join();
}
