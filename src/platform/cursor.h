// The mouse cursor's display count: ShowCursor(true) adds one, ShowCursor(false) takes one,
// and each returns the new count. The cursor is hidden, over every window of the program,
// while the count is below 0. The count starts at 0.
#pragma once

int ShowCursor(bool show);
