// What ends the saver, as every display system reports it: set once by the saver window and
// handed down to the code that reads the display's input.
#pragma once

#include <functional>

struct SaverInput {
  std::function<void()> Key;
  std::function<void()> Click;  // any button, the wheel and touch too
  // A position in the picture's pixels; `elsewhere` on another X screen than the picture's,
  // whose coordinates are the same and so tell nothing apart.
  std::function<void(int x, int y, bool elsewhere)> Move;
  // The window was asked to close, as a window manager's close button does.
  std::function<void()> Close;
};
