#include "platform/core/executable_path.h"

#include <windows.h>

#include "platform/core/win32/wide.h"

std::string ExecutablePath() {
  // The path may be longer than MAX_PATH: the buffer grows until the whole name fits.
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0)
      return {};
    if (length < name.size()) {
      name.resize(length);
      break;
    }
    if (name.size() >= 32768)
      return {};
    name.resize(name.size() * 2);
  }
  return Narrow(name).value_or(std::string());
}
