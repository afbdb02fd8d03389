#include "IdleSession.h"

#include "GnomeIdleMonitor.h"
#include "WaylandIdleNotify.h"
#include "X11IdleCounter.h"

SessionFacts ProbeSession(const QDBusConnection& bus) {
  SessionFacts facts;
  GnomeIdleMonitor::Probe(bus, facts);
  WaylandIdleNotify::Probe(facts);
  X11IdleCounter::Probe(facts);
  return facts;
}

std::unique_ptr<IdleSource> CreateIdleSource(IdleMechanism mechanism, const QDBusConnection& bus) {
  switch (mechanism) {
    case IdleMechanism::GnomeIdleMonitor:
      return std::make_unique<GnomeIdleMonitor>(bus);
    case IdleMechanism::WaylandIdleNotify: {
      auto source = std::make_unique<WaylandIdleNotify>();
      if (source->Ready()) return source;
      return nullptr;
    }
    case IdleMechanism::X11IdleCounter: {
      auto source = std::make_unique<X11IdleCounter>();
      if (source->Ready()) return source;
      return nullptr;
    }
    case IdleMechanism::None:
      break;
  }
  return nullptr;
}
