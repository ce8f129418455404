// Which display the program uses, decided once at start, and whether it is there: asked before
// the toolkit is loaded, as without one it aborts the process, and on a display whose colours it
// cannot draw it shows blank windows.
#pragma once

#include <string>

enum class DisplayProblem {
  Usable,
  NoDisplay,         // nothing to show on: no X display we can open, no Wayland compositor
  NeedsX,            // only Wayland, for a mode that draws with X itself
  UnsupportedDepth,  // an X display that is not true colour of 15 bits or more
  Refused,           // the X server refused the connection (a wrong cookie, no room for more)
};

enum class DisplayKind {
  X11,
  Wayland,
  Other,  // a platform of the toolkit's own, named in QT_QPA_PLATFORM (offscreen, say)
};

// QT_QPA_PLATFORM=xcb or wayland forces one; unset, Wayland where a compositor is announced and
// answers, else X11.
DisplayKind ChooseDisplay();

// `needsX`: the mode draws into an X window itself (xscreensaver's), whatever the toolkit uses.
// The toolkit's platform is read from QT_QPA_PLATFORM as the toolkit reads it: unset means
// Wayland where a compositor is announced, else X. Platforms other than xcb and wayland (say
// offscreen) are the toolkit's own affair.
DisplayProblem CheckDisplay(bool needsX);

// One line for the user, without a trailing newline. Refused names $DISPLAY and the server's
// reason that the last probe of X was given.
std::string DescribeDisplayProblem(DisplayProblem problem);
// The line for an X server's refusal with that reason.
std::string DescribeXRefusal(const std::string& reason);
