// Which window a start opens, from the command line.
//
// The command line is argv[1..] joined by single blanks. Its first argument is its first run of
// characters above the blank (0x20); runs of blanks and control characters separate arguments
// and there is no quoting, so "  /S" and "/s 5" (one argv word each) give "/S" and "/s".
#pragma once

#include <string>

enum class StartMode { Saver, Dialog };

std::string JoinArguments(int argc, char** argv);
std::string FirstArgument(const std::string& commandLine);
// Exactly one of "-S", "/S", "-s", "/s": whole and case-sensitive.
bool IsSaverSwitch(const std::string& argument);
StartMode ChooseMode(const std::string& commandLine);
