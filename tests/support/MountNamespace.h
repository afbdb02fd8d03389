// Mounting a file system needs root. An ordinary user gets the right inside a user and mount
// namespace of its own (unshare), where the mounts are private to the processes inside: a test
// that needs a mount runs again there, in a child, and its result becomes the test's result.
#pragma once

#include <QString>

// Why a test that needs a mount cannot run here, as a skip's reason.
inline constexpr const char* kMountNeeds = "need root or a user namespace to mount a tmpfs";

// True when this process is the child that runs a test in the namespace.
bool InOwnMountNamespace();

// Runs the current test once more in a namespace of its own, and passes, fails or skips as it did
// there. Skips with kMountNeeds when this process is that child already or no namespace can be
// made (they are refused inside a chroot, and where the system turns them off).
void RunTestInOwnMountNamespace();
