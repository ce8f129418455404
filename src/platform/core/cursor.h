// The mouse cursor's display count: ShowCursor(true) adds one, ShowCursor(false) takes one,
// and each returns the new count. The cursor is hidden, over every window of the program,
// while the count is below 0. The count starts at 0.
//
// The count is ours; what hides the cursor is the display's: it registers an observer, told
// each time the cursor goes from shown to hidden or back (and at once of the present state).
#pragma once

#include <functional>

int ShowCursor(bool show);

// True while the count is below 0.
bool CursorHidden();

// One observer at a time; nullptr removes it.
void SetCursorObserver(std::function<void(bool hidden)> observer);
