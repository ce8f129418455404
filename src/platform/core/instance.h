// Single instance per user. The first call takes a lock that lives exactly as long as this
// process (the system drops it on exit, a kill included) and returns false; it returns true
// when another copy of this user's already holds it.
//
// On Windows the lock is a named mutex in the logon session's namespace (Local\quorix.instance).
// On POSIX systems it is a locked file, which lives in the first of these that is usable:
// $XDG_RUNTIME_DIR when it is a private directory of ours; ~/.cache/quorix (0700, under a home
// that no other user may change); $TMPDIR/quorix-<uid> (0700, ours). Nothing another user can do
// to a shared folder decides where the lock is, and no place makes the program refuse to start:
// without any, it runs unlocked.
#pragma once

#include <string>

bool PreviousInstanceRunning();

// The name the lock goes by, "quorix" unless told (the file quorix.lock, the mutex
// quorix.instance); tests give one of their own, so that runs side by side stay apart.
void SetInstanceName(std::string name);

// The directory the lock lives in (created if needed); empty if no safe one could be had, and
// on Windows, where the lock is in no folder.
std::string InstanceLockDirectory();
