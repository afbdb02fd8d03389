#include "DescriptorLimit.h"

#include <sys/resource.h>

#include <QDir>
#include <algorithm>

namespace {

// The descriptors open now: what the parent left open and what start-up opened.
int OpenDescriptors() {
  return int(QDir(QStringLiteral("/proc/self/fd"))
                 .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                 .size()) -
         1;  // the listing's own
}

}  // namespace

std::optional<QString> EnsureDescriptors() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  const int open = std::max(0, OpenDescriptors());
  const rlim_t wanted = rlim_t(open + kDescriptorsNeeded);
  if (limit.rlim_cur >= wanted) return std::nullopt;
  // Only as far as needed, and never beyond what select() can watch.
  const rlimit raised{std::min({limit.rlim_max, std::max(wanted, rlim_t(1024))}), limit.rlim_max};
  if (raised.rlim_cur >= wanted && ::setrlimit(RLIMIT_NOFILE, &raised) == 0) return std::nullopt;
  return QStringLiteral(
             "too few file descriptors: %1 may be open, %2 are, and the program needs "
             "%3 more")
      .arg(qulonglong(limit.rlim_max))
      .arg(open)
      .arg(kDescriptorsNeeded);
}
