// The session's idle mechanisms as found when the watcher starts, and the source of the one chosen.
#pragma once

#include <QDBusConnection>
#include <memory>

#include "IdleMechanism.h"
#include "IdleSource.h"

SessionFacts ProbeSession(const QDBusConnection& bus);

// The source of the mechanism; nothing when it cannot be reached after all.
std::unique_ptr<IdleSource> CreateIdleSource(IdleMechanism mechanism, const QDBusConnection& bus);
