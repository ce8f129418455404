#include "startup/windows_start.h"

#include <cctype>
#include <limits>

#include "startup/mode.h"

namespace {

// A whole decimal number that fits in 64 bits, nothing else.
uint64_t ReadHandle(const std::string& text) {
  if (text.empty() || text.size() > 20)
    return 0;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9')
      return 0;
    const uint64_t digit = uint64_t(c - '0');
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
      return 0;
    value = value * 10 + digit;
  }
  return value;
}

// "/p", "-P", "/c:123": the letter of a host switch and, where it has a colon, what follows it
// (`joined`); 0 for none.
char HostSwitch(const std::string& argument, std::string& rest, bool& joined) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-'))
    return 0;
  const char letter = char(std::tolower(static_cast<unsigned char>(argument[1])));
  if (letter != 'p' && letter != 'c')
    return 0;
  joined = argument.size() > 2;
  if (!joined)
    return letter;
  if (argument[2] != ':')
    return 0;
  rest = argument.substr(3);
  return letter;
}

}  // namespace

WindowsStart ChooseWindowsStart(const std::string& commandLine) {
  WindowsStart start;
  const std::string first = FirstArgument(commandLine);
  if (IsSaverSwitch(first)) {
    start.kind = WindowsStart::Kind::Saver;
    return start;
  }
  std::string rest;
  bool joined = false;
  const char letter = HostSwitch(first, rest, joined);
  if (letter == 0)
    return start;
  const std::string handle = joined ? rest : SecondArgument(commandLine);
  start.window = ReadHandle(handle);
  if (letter == 'p')
    start.kind = WindowsStart::Kind::Preview;
  return start;
}
