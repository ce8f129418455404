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

namespace {

// The argument that starts at or after `from`; `from` moves past it.
std::string NextArgument(const std::string& commandLine, size_t& from) {
  auto isSeparator = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t begin = from;
  while (begin < commandLine.size() && isSeparator(commandLine[begin]))
    ++begin;
  size_t end = begin;
  while (end < commandLine.size() && !isSeparator(commandLine[end]))
    ++end;
  from = end;
  return commandLine.substr(begin, end - begin);
}

}  // namespace

std::string FirstArgument(const std::string& commandLine) {
  size_t from = 0;
  return NextArgument(commandLine, from);
}

std::string SecondArgument(const std::string& commandLine) {
  size_t from = 0;
  NextArgument(commandLine, from);
  return NextArgument(commandLine, from);
}

std::vector<std::string> SplitArguments(const std::string& commandLine) {
  std::vector<std::string> arguments;
  size_t from = 0;
  for (std::string argument = NextArgument(commandLine, from); !argument.empty();
       argument = NextArgument(commandLine, from))
    arguments.push_back(std::move(argument));
  return arguments;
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
  const std::string first = FirstArgument(commandLine);
  if (IsSaverSwitch(first))
    return StartMode::Saver;
  if (first == "-root" || first == "--root")
    return StartMode::Root;
  if (first == "-window-id" || first == "--window-id")
    return StartMode::WindowId;
  if (first == "--help")
    return StartMode::Help;
  if (first == "--version")
    return StartMode::Version;
  return StartMode::Dialog;
}
