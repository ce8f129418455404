#include "startup/mode.h"

#include <array>
#include <string_view>

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1)
      line += ' ';
    line += argv[i];
  }
  return line;
}

std::string FirstArgument(const std::string& commandLine) {
  auto isSeparator = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t begin = 0;
  while (begin < commandLine.size() && isSeparator(commandLine[begin]))
    ++begin;
  size_t end = begin;
  while (end < commandLine.size() && !isSeparator(commandLine[end]))
    ++end;
  return commandLine.substr(begin, end - begin);
}

bool IsSaverSwitch(const std::string& argument) {
  static constexpr std::array<std::string_view, 4> kSwitches = {"-S", "/S", "-s", "/s"};
  for (std::string_view s : kSwitches) {
    if (argument == s)
      return true;
  }
  return false;
}

StartMode ChooseMode(const std::string& commandLine) {
  return IsSaverSwitch(FirstArgument(commandLine)) ? StartMode::Saver : StartMode::Dialog;
}
