// Single instance per user. The first call takes a lock that lives exactly as long as this
// process (the kernel drops it on exit, SIGKILL included) and returns false; it returns true
// when another copy of this user's already holds it.
//
// The lock file lives in the first of these that is usable: $XDG_RUNTIME_DIR when it is a
// private directory of ours; ~/.cache/quorix (0700, under a home that no other user may
// change); $TMPDIR/quorix-<uid> (0700, ours). Nothing another user can do to a shared folder
// decides where the lock is, and no place makes the program refuse to start: without any, it
// runs unlocked.
#pragma once

#include <string>

bool PreviousInstanceRunning();

// The directory the lock lives in (created if needed); empty if no safe one could be had.
std::string InstanceLockDirectory();
