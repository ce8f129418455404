// The forms name the fonts of the system they were drawn on, "ＭＳ ゴシック" and "System".
// MapFormFonts() points those family names at installed Japanese fonts, best first, so every
// form text renders as Japanese glyphs. Call it once, before the first window is built.
#pragma once

void MapFormFonts();
