// Termination signals (SIGTERM, SIGINT, SIGHUP), caught from the first moment of start-up.
//
// The handler only notes the first signal, writes a byte to a self-pipe that the event loop
// watches, and arms a one-second alarm: whatever the program is doing then (a stopped display
// server, a modal loop, a slow shutdown), the alarm ends the process with the status it would
// have ended with anyway, using nothing but async-signal-safe calls. A signal that arrives
// before the toolkit exists waits in the pipe until the loop reads it.
//
// POSIX systems only (posix/signals.cpp): Windows sends a GUI program no such signals, and its
// saver and dialog end by their windows' messages (WM_CLOSE, WM_ENDSESSION).
#pragma once

// How a termination signal ends the program: with exit code 0 (the saver and the dialog), or
// by that signal itself, default action restored (xscreensaver's hacks, so that the host sees
// "killed by SIGTERM").
enum class TerminationEnd { ExitZero, BySignal };

// The state that the handlers and the loops share (the pipe, the first signal, how it ends).
struct TerminationState;

// First thing in main: makes the pipe, installs the handlers and lets the three signals
// through (a host may have started us with them blocked). Calling it again does nothing.
void InstallTerminationHandling();
// This process's state, for a module that the program loads: the module links its own copy of
// this code, whose state would otherwise be a second one, with handlers of its own installed
// over the program's and a signal that came before it lost.
TerminationState* SharedTerminationState();
// In the module, before anything else of it runs: from now on every call here works on the
// program's state, and InstallTerminationHandling does nothing (the handlers are the program's).
void AdoptTerminationState(TerminationState* state);
// Why the handling could not be put in place (the errno of the pipe's creation: EMFILE when the
// process is out of descriptors), 0 when it is.
int TerminationHandlingError();
// The start of a toolkit that can wait for good (a session bus that never answers, no thread to
// be had): unless a signal has come, the alarm ends the program after `seconds` with one line
// and exit code 1. 0 stops the watch once the start is through.
void WatchStart(unsigned seconds);
// How the alarm, and main after cleaning up, end the program. ExitZero until told otherwise.
void SetTerminationEnd(TerminationEnd end);

// The pipe's read end (non-blocking, close-on-exec): readable once a signal has arrived. -1
// before InstallTerminationHandling.
int TerminationPipe();
// Empties the pipe, so that a poll on it sleeps again until the next signal.
void DrainTerminationPipe();
// The first termination signal that arrived, 0 if none.
int TerminationSignal();
// Forgets that signal and stops the alarm, for a process that has dealt with it and goes on
// (the tests, which raise signals at themselves).
void ForgetTerminationSignal();

// Ends the process by `signal`, default action restored and unblocked; if that does not end
// it, _exit(128 + signal), as a shell would report it. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal);
