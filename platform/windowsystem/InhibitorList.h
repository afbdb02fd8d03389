// The idle inhibitors programs hold, each under a cookie and owned by the bus name that asked for
// it: only that name can release it, and all of a name's go when it leaves the bus.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class InhibitorList {
 public:
  // A new inhibitor of the owner; its cookie, never 0 and never one in use.
  uint32_t Add(const QString& owner, const QString& application, const QString& reason);
  // Releases the owner's inhibitor of that cookie; false when the owner holds none with it.
  bool Remove(const QString& owner, uint32_t cookie);
  // Releases every inhibitor of the owner; how many there were.
  int RemoveOwner(const QString& owner);
  bool HoldsAny(const QString& owner) const;
  bool Empty() const { return FInhibitors.empty(); }

 private:
  struct Inhibitor {
    uint32_t cookie;
    QString owner;
    QString application;
    QString reason;
  };
  bool InUse(uint32_t cookie) const;

  std::vector<Inhibitor> FInhibitors;
  uint32_t FLast = 0;
};
