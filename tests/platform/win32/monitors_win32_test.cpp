// Where the saver's covers go for a monitor layout: the primary's first, at the primary screen's
// size, then every other monitor once.
#include "platform/win32/monitors.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(const std::vector<Cover>& covers) {
  std::string text;
  for (const Cover& c : covers) {
    text += std::to_string(c.Rect.left) + "," + std::to_string(c.Rect.top) + " " +
            std::to_string(c.Rect.right - c.Rect.left) + "x" +
            std::to_string(c.Rect.bottom - c.Rect.top) + (c.Picture ? " picture" : "") + "; ";
  }
  return text;
}

TEST(CoverPlan, OnePerMonitorThePrimarysFirstWithThePicture) {
  struct Case {
    const char* name;
    std::vector<MonitorArea> monitors;
    const char* covers;
  };
  const Case cases[] = {
      {"one monitor", {{{0, 0, 1920, 1080}, true}}, "0,0 1920x1080 picture; "},
      {"a second on the right",
       {{{0, 0, 1920, 1080}, true}, {{1920, 0, 3200, 1024}, false}},
       "0,0 1920x1080 picture; 1920,0 1280x1024; "},
      {"the primary listed after one on its left",
       {{{-1280, 0, 0, 1024}, false}, {{0, 0, 1920, 1080}, true}},
       "0,0 1920x1080 picture; -1280,0 1280x1024; "},
      {"a monitor mirroring another",
       {{{0, 0, 1920, 1080}, true},
        {{1920, 0, 3200, 1024}, false},
        {{1920, 0, 3200, 1024}, false},
        {{0, 0, 1920, 1080}, false}},
       "0,0 1920x1080 picture; 1920,0 1280x1024; "},
      {"no monitor listed", {}, "0,0 1920x1080 picture; "},
      {"no primary listed",
       {{{0, -768, 1024, 0}, false}},
       "0,0 1920x1080 picture; 0,-768 1024x768; "},
      {"an empty rectangle",
       {{{0, 0, 1920, 1080}, true}, {{1920, 0, 1920, 1080}, false}},
       "0,0 1920x1080 picture; "},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(PlanCovers(c.monitors, {1920, 1080})), c.covers) << c.name;
}

TEST(CoverPlan, ThePicturesSizeIsThePrimaryScreensWhateverTheListSays) {
  EXPECT_EQ(Text(PlanCovers({{{0, 0, 2560, 1440}, true}}, {1280, 720})), "0,0 1280x720 picture; ");
}

}  // namespace
