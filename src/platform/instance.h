// Single instance per user. The first call takes a lock that lives exactly as long as this
// process (the kernel drops it on exit, SIGKILL included) and returns false; it returns true
// when another copy of this user's already holds it. The lock file lives in
// $XDG_RUNTIME_DIR when that is a private directory of ours, otherwise in a 0700 directory
// /tmp/quorix-<uid> that we own; another user can neither see nor take it.
#pragma once

#include <string>

bool PreviousInstanceRunning();

// The directory the lock lives in (created if needed); empty if no safe one could be had.
std::string InstanceLockDirectory();
