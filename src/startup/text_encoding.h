// The program's texts (the dialog's Japanese, the window titles) are UTF-8, and the toolkit
// encodes what it hands to X (the legacy WM_NAME among them) by the locale's character set. A
// start with no locale at all (a daemon's env -i, LANG=C) would write those as Latin-1 bytes of
// the UTF-8 text, so before the toolkit starts, such a locale's character handling is made
// C.UTF-8's; a locale of the user's own with its own character set is left alone.
#pragma once

// Changes the environment (LC_CTYPE, or LC_ALL where that is what names C) that the toolkit
// reads its locale from; the process's own locale stays "C".
void UseUtf8Text();
