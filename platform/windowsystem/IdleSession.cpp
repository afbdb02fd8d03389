/*
 * Probes the three mechanisms into one set of facts when constructed, then builds the source of
 * the mechanism the caller picked from them. The X connection opened by the probe moves out of the
 * session at the first CreateSource(), whatever the mechanism.
 */
#include "IdleSession.h"

#include "GnomeIdleMonitor.h"
#include "WaylandIdleNotify.h"
#include "X11IdleCounter.h"

IdleSession::IdleSession(const QDBusConnection& bus) : FBus(bus) {
  GnomeIdleMonitor::Probe(FBus, FFacts);
  WaylandIdleNotify::Probe(FFacts);
  FX11 = X11IdleCounter::Probe(FFacts);
}

std::unique_ptr<IdleSource> IdleSession::CreateSource(IdleMechanism mechanism) {
  // Only the counter's source goes on with the probe's X connection.
  X11Link x11 = std::move(FX11);
  switch (mechanism) {
    case IdleMechanism::GnomeIdleMonitor:
      return std::make_unique<GnomeIdleMonitor>(FBus);
    case IdleMechanism::WaylandIdleNotify: {
      auto source = std::make_unique<WaylandIdleNotify>();
      // A source that did not get ready is destroyed on return, and the caller gets null.
      if (source->Ready()) return source;
      return nullptr;
    }
    case IdleMechanism::X11IdleCounter: {
      if (x11 == nullptr) return nullptr;
      auto source = std::make_unique<X11IdleCounter>(std::move(x11));
      if (source->Ready()) return source;
      return nullptr;
    }
    case IdleMechanism::None:
      break;
  }
  return nullptr;
}
