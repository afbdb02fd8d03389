/*
 * Keeps the inhibitors in a plain vector that each query and removal searches from the start.
 * Add() hands out the cookie that Remove() later needs together with the owner's name.
 */
#include "InhibitorList.h"

#include <algorithm>

bool InhibitorList::InUse(uint32_t cookie) const {
  return std::any_of(FInhibitors.begin(), FInhibitors.end(),
                     [cookie](const Inhibitor& inhibitor) { return inhibitor.cookie == cookie; });
}

uint32_t InhibitorList::Add(const QString& owner, const QString& application,
                            const QString& reason) {
  // Cookies go up and wrap past 0; one still held is skipped.
  do {
    // After 4294967295 the unsigned counter wraps to 0, which is passed over, so the next cookie
    // is 1, or 2 if 1 is still held.
    ++FLast;
  } while (FLast == 0 || InUse(FLast));
  FInhibitors.push_back({FLast, owner, application, reason});
  return FLast;
}

bool InhibitorList::Remove(const QString& owner, uint32_t cookie) {
  const auto found =
      std::find_if(FInhibitors.begin(), FInhibitors.end(), [&](const Inhibitor& inhibitor) {
        // Both must match, so a cookie held by another name is answered like an unknown one.
        return inhibitor.cookie == cookie && inhibitor.owner == owner;
      });
  if (found == FInhibitors.end()) return false;
  FInhibitors.erase(found);
  return true;
}

int InhibitorList::RemoveOwner(const QString& owner) {
  return int(std::erase_if(FInhibitors,
                           [&](const Inhibitor& inhibitor) { return inhibitor.owner == owner; }));
}

bool InhibitorList::HoldsAny(const QString& owner) const {
  return std::any_of(FInhibitors.begin(), FInhibitors.end(),
                     [&](const Inhibitor& inhibitor) { return inhibitor.owner == owner; });
}
