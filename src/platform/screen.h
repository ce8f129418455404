// The primary screen's size in device pixels (on a HiDPI screen, its real pixel count).
#pragma once

struct ScreenExtent {
  int Width = 0;
  int Height = 0;
};

ScreenExtent ScreenSize();
