#include "BackgroundTask.h"

#include <system_error>

BackgroundTask::BackgroundTask(const std::function<void()>& work) {
  try {
    FThread = std::thread(work);
  } catch (const std::system_error&) {
    // No thread to be had: the toolkit does the work itself when it needs it.
  }
}

BackgroundTask::~BackgroundTask() { Wait(); }

void BackgroundTask::Wait() {
  if (FThread.joinable()) FThread.join();
}
