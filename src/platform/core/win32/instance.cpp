#include "platform/core/instance.h"

#include <windows.h>

#include "platform/core/win32/wide.h"

namespace {

std::string gName = "quorix";
HANDLE gMutex = nullptr;

}  // namespace

void SetInstanceName(std::string name) {
  gName = std::move(name);
}

std::string InstanceLockDirectory() {
  return {};  // a named mutex, in no folder
}

bool PreviousInstanceRunning() {
  if (gMutex)
    return false;
  // In the session's own namespace: the copies of this logon session meet there, another
  // user's session has a namespace of its own.
  const auto name = Widen("Local\\" + gName + ".instance");
  if (!name)
    return false;
  HANDLE mutex = CreateMutexW(nullptr, FALSE, name->c_str());
  if (!mutex) {
    // A mutex of that name that we may not open is another copy's, made with rights that
    // keep us out; anything else cannot tell, and running is better than refusing to.
    return GetLastError() == ERROR_ACCESS_DENIED;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return true;
  }
  gMutex = mutex;  // kept for the life of the process; the system closes it at the end
  return false;
}
