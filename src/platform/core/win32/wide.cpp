#include "platform/core/win32/wide.h"

#include <windows.h>

#include <climits>

std::optional<std::wstring> Widen(const std::string& utf8) {
  if (utf8.empty())
    return std::wstring();
  if (utf8.size() > INT_MAX)
    return std::nullopt;
  const int size = static_cast<int>(utf8.size());
  const int length =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
  if (length <= 0)
    return std::nullopt;
  std::wstring wide(static_cast<size_t>(length), L'\0');
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) !=
      length)
    return std::nullopt;
  return wide;
}

std::optional<std::string> Narrow(const std::wstring& utf16) {
  if (utf16.empty())
    return std::string();
  if (utf16.size() > INT_MAX / 4)
    return std::nullopt;
  const int size = static_cast<int>(utf16.size());
  const int length = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, nullptr,
                                         0, nullptr, nullptr);
  if (length <= 0)
    return std::nullopt;
  std::string narrow(static_cast<size_t>(length), '\0');
  if (WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, utf16.data(), size, narrow.data(), length,
                          nullptr, nullptr) != length)
    return std::nullopt;
  return narrow;
}
