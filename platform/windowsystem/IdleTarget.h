// Where to set the alarm of an idle counter so that it fires a timeout after the later of the last
// input and now. A counter alarm fires when the counter reaches a value; one already past the
// timeout needs the alarm further on, and a reset watch that arms it again after input.
#pragma once

#include <chrono>

struct IdleTarget {
  std::chrono::milliseconds value;
  // The counter is already past the timeout: input must arm the watch again.
  bool watchReset;
};

IdleTarget NextIdleTarget(std::chrono::milliseconds idleNow, std::chrono::milliseconds timeout);
