// Where an xscreensaver start (-root, -window-id ID) draws, chosen once at start-up: -window-id
// names the window; -root draws into the window in $XSCREENSAVER_WINDOW, or into the root
// window when that is unset or empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "startup/mode.h"

// The window for a Root or WindowId start (0: the root window), or nothing with a one-line
// reason in `error`. `xscreensaverWindow` is the variable's value, null when it is unset.
std::optional<uint32_t> ForeignTarget(StartMode mode, const std::string& commandLine,
                                      const char* xscreensaverWindow, std::string& error);

// Parses a window id as hosts hand it over: "0x..." hexadecimal or decimal, nothing else.
std::optional<uint32_t> ParseWindowId(const std::string& text);
