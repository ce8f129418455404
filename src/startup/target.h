// Where an xscreensaver start (-root, -window-id ID) draws, chosen once at start-up: -window-id
// names the window; -root draws into the window in $XSCREENSAVER_WINDOW, or into the root
// window when that is unset or empty.
//
// As with xscreensaver's own hacks, the two may both be given, anywhere among the options, with
// one dash or two: xscreensaver's settings program previews a hack by adding "--window-id ID"
// to the hack's "--root ..." command. The last one given wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "startup/mode.h"

enum class TargetSwitch { None, Root, WindowId };

// Which of the two an argument is: "-root", "--root"; "-window-id", "--window-id" (whose ID is
// the next argument).
TargetSwitch TargetSwitchOf(std::string_view argument);

// The window for a Root or WindowId start (0: the root window), or nothing with a one-line
// reason in `error`. `xscreensaverWindow` is the variable's value, null when it is unset.
std::optional<uint32_t> ForeignTarget(StartMode mode, const std::string& commandLine,
                                      const char* xscreensaverWindow, std::string& error);

// Parses a window id as hosts hand it over: "0x..." hexadecimal or decimal, nothing else.
std::optional<uint32_t> ParseWindowId(const std::string& text);
