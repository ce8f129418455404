#include "startup/target.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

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

std::optional<uint32_t> ForeignTarget(StartMode mode, const std::string& commandLine,
                                      const char* xscreensaverWindow, std::string& error) {
  if (mode == StartMode::Root) {
    if (!xscreensaverWindow || !*xscreensaverWindow)
      return 0u;
    const auto id = ParseWindowId(xscreensaverWindow);
    if (!id || *id == 0) {
      error = "XSCREENSAVER_WINDOW is not a window id";
      return std::nullopt;
    }
    return id;
  }
  const std::string text = SecondArgument(commandLine);
  const auto id = ParseWindowId(text);
  if (!id || *id == 0) {
    error = "bad window id \"" + text + "\"";
    return std::nullopt;
  }
  return id;
}
