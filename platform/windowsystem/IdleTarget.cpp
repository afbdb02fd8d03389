/*
 * Picks the alarm's counter value; an idle time equal to the timeout counts as past it.
 */
#include "IdleTarget.h"

IdleTarget NextIdleTarget(std::chrono::milliseconds idleNow, std::chrono::milliseconds timeout) {
  if (idleNow < timeout) return {timeout, false};
  return {idleNow + timeout, true};
}
