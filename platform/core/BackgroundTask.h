// A piece of the start-up run on a thread of its own while the main thread goes on: only work that
// the toolkit would otherwise do on the main thread when it first needs it, so that without a
// thread to spare the work is simply left to the toolkit.
#pragma once

#include <functional>
#include <thread>

class BackgroundTask {
 public:
  explicit BackgroundTask(const std::function<void()>& work);
  // Waits for the work to end.
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Waits for the work to end.
  void Wait();

 private:
  std::thread FThread;
};
