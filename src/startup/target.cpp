#include "startup/target.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <vector>

std::optional<uint32_t> ParseWindowId(const std::string& text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = text.substr(hex ? 2 : 0);
  // Only digits: strtoull alone would also take leading white space (a tab, a newline) and a sign.
  const auto isDigit = [hex](unsigned char c) { return hex ? std::isxdigit(c) : std::isdigit(c); };
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), isDigit))
    return std::nullopt;
  errno = 0;
  const unsigned long long value = std::strtoull(digits.c_str(), nullptr, hex ? 16 : 10);
  if (errno != 0 || value > 0xFFFFFFFFull)
    return std::nullopt;
  return static_cast<uint32_t>(value);
}

TargetSwitch TargetSwitchOf(std::string_view argument) {
  if (argument.starts_with("--"))
    argument.remove_prefix(2);
  else if (argument.starts_with("-"))
    argument.remove_prefix(1);
  else
    return TargetSwitch::None;
  if (argument == "root")
    return TargetSwitch::Root;
  if (argument == "window-id")
    return TargetSwitch::WindowId;
  return TargetSwitch::None;
}

std::optional<uint32_t> ForeignTarget(StartMode mode, const std::string& commandLine,
                                      const char* xscreensaverWindow, std::string& error) {
  const std::vector<std::string> arguments = SplitArguments(commandLine);
  // The last switch given, and the argument after -window-id (null when it has none).
  TargetSwitch last = mode == StartMode::WindowId ? TargetSwitch::WindowId : TargetSwitch::Root;
  const std::string* switchName = nullptr;
  const std::string* idText = nullptr;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const TargetSwitch target = TargetSwitchOf(arguments[i]);
    if (target == TargetSwitch::None)
      continue;
    last = target;
    switchName = &arguments[i];
    idText = nullptr;
    if (target == TargetSwitch::WindowId && i + 1 < arguments.size())
      idText = &arguments[++i];
  }
  if (last == TargetSwitch::Root) {
    if (!xscreensaverWindow || !*xscreensaverWindow)
      return 0u;
    const auto id = ParseWindowId(xscreensaverWindow);
    if (!id || *id == 0) {
      error = "XSCREENSAVER_WINDOW is not a window id";
      return std::nullopt;
    }
    return id;
  }
  if (!idText) {
    error = (switchName ? *switchName : std::string("-window-id")) + " needs a window id";
    return std::nullopt;
  }
  const auto id = ParseWindowId(*idText);
  if (!id || *id == 0) {
    error = "bad window id \"" + *idText + "\"";
    return std::nullopt;
  }
  return id;
}
