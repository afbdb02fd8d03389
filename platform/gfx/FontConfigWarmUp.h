// The font configuration loaded on a thread of its own while the toolkit starts on the main one:
// reading the configuration and the caches of the installed fonts is the largest part of the
// first text the program measures, and nothing else needs it before then.
#pragma once

#include <thread>

class FontConfigWarmUp {
 public:
  // Starts loading; without a thread to spare the toolkit loads it itself when it needs it.
  FontConfigWarmUp();
  // Waits for the loading to end.
  ~FontConfigWarmUp();
  FontConfigWarmUp(const FontConfigWarmUp&) = delete;
  FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

  // Waits for the loading to end: called before the first font is used, so that the toolkit finds
  // the configuration loaded rather than loading a second one beside it.
  void Wait();

 private:
  std::thread FThread;
};
