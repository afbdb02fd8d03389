// The session's idle mechanisms as found when the watcher starts, and the source of the one chosen.
#pragma once

#include <QDBusConnection>
#include <memory>

#include "IdleMechanism.h"
#include "IdleSource.h"
#include "X11Link.h"

class IdleSession {
 public:
  explicit IdleSession(const QDBusConnection& bus);

  const SessionFacts& Facts() const { return FFacts; }
  // The source of the mechanism; nothing when it cannot be reached after all. Called once.
  std::unique_ptr<IdleSource> CreateSource(IdleMechanism mechanism);

 private:
  QDBusConnection FBus;
  SessionFacts FFacts;
  // The X server's connection the probe opened, kept for the counter's source: an X server whose
  // last client leaves resets, and refuses new clients while it does.
  X11Link FX11;
};
