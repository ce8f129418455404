// The program holds paths and texts in UTF-8; Windows' calls take UTF-16. These convert at the
// edge. A text that is no well-formed UTF-8 (or UTF-16) converts to nullopt, never to a
// neighbouring name.
#pragma once

#include <optional>
#include <string>

std::optional<std::wstring> Widen(const std::string& utf8);
std::optional<std::string> Narrow(const std::wstring& utf16);
