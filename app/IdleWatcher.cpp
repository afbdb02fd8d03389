/*
 * Start, a saver's end and a release after a held-back idle time each call Watch with the same
 * timeout. Once Stop has set FStopped, the handlers do nothing more.
 */
#include "IdleWatcher.h"

IdleWatcher::IdleWatcher(IdleSource& source, SaverLauncher& saver,
                         std::chrono::milliseconds timeout, std::function<bool()> inhibited,
                         QObject* parent)
    : QObject(parent),
      FSource(source),
      FSaver(saver),
      FTimeout(timeout),
      FInhibited(std::move(inhibited)) {
  connect(&FSource, &IdleSource::Idle, this, &IdleWatcher::SessionIdle);
  connect(&FSource, &IdleSource::Lost, this, &IdleWatcher::Stop);
  connect(&FSaver, &SaverLauncher::Ended, this, &IdleWatcher::SaverEnded);
}

void IdleWatcher::Start() { FSource.Watch(FTimeout); }

void IdleWatcher::Stop() {
  if (FStopped) return;
  // Set before the saver is stopped, so that a signal arriving meanwhile starts no new wait and
  // Finished is emitted once.
  FStopped = true;
  FSaver.Stop();
  emit Finished();
}

void IdleWatcher::SessionIdle() {
  if (FStopped || FSaver.Running()) return;
  if (FInhibited()) {
    // Without this mark, a release leaves the current wait untouched.
    FHeldBack = true;
    return;
  }
  FSaver.Start();
}

void IdleWatcher::InhibitorsReleased() {
  if (FStopped || !FHeldBack) return;
  FHeldBack = false;
  // The idle time counts again from the release.
  FSource.Watch(FTimeout);
}

void IdleWatcher::SaverEnded() {
  if (FStopped) return;
  FSource.Watch(FTimeout);
}
