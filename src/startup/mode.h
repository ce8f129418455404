// Which window a start opens, from the command line.
//
// The command line is argv[1..] joined by single blanks. Its first argument is its first run of
// characters above the blank (0x20); runs of blanks and control characters separate arguments
// and there is no quoting, so "  /S" and "/s 5" (one argv word each) give "/S" and "/s".
#pragma once

#include <string>
#include <vector>

// Besides the saver switches, xscreensaver's way of starting a hack is understood: "-root" or
// "--root" draws into the window named by $XSCREENSAVER_WINDOW (the root window when unset),
// "-window-id ID" or "--window-id ID" into window ID (where the other of the two follows, the
// last one given names the window: see target.h). "--help" and "--version" print the usage or
// the version. Every other first argument opens the dialog.
enum class StartMode { Saver, Dialog, Root, WindowId, Help, Version };

std::string JoinArguments(int argc, char** argv);
std::string FirstArgument(const std::string& commandLine);
// The argument after the first one, by the same rule; empty when there is none.
std::string SecondArgument(const std::string& commandLine);
// Every argument, by the same rule.
std::vector<std::string> SplitArguments(const std::string& commandLine);
// Exactly one of "-S", "/S", "-s", "/s": whole and case-sensitive.
bool IsSaverSwitch(const std::string& argument);
StartMode ChooseMode(const std::string& commandLine);
