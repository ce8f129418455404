#include "platform/wayland/fractional_scale.h"

#include <cstdint>

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(FractionalScaleTest, SurfacePixelsToDevicePixels) {
  struct Case {
    int length, scale, expected;
  };
  const Case cases[] = {
      {1920, 120, 1920},
      {1080, 120, 1080},  // 100 %
      {1920, 150, 2400},
      {1080, 150, 1350},  // 125 %
      {1920, 180, 2880},
      {1080, 180, 1620},  // 150 %
      {1920, 240, 3840},
      {1080, 240, 2160},  // 200 %
      {1093, 150, 1366},  // 1366.25 rounds down
      {614, 150, 768},    // 767.5 rounds up: half away from zero
      {1, 180, 2},
      {3, 180, 5},
      {7, 150, 9},
      {1, 150, 1},
      {1, 1, 1},
      {0, 180, 1},
      {-5, 180, 1},             // never below one pixel
      {INT_MAX, 240, INT_MAX},  // clamped, not wrapped
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaledLength(c.length, c.scale), c.expected) << c.length << " at " << c.scale;
}

TEST(FractionalScaleTest, DevicePixelsToSurfacePixels) {
  struct Case {
    int pixels, scale, expected;
  };
  const Case cases[] = {
      {2880, 180, 1920}, {1620, 180, 1080}, {1920, 150, 1536}, {3840, 240, 1920},
      {1366, 150, 1093},  // 1092.8
      {1621, 180, 1081},  // 1080.67
      {3, 240, 2},        // 1.5 rounds up
      {1, 240, 1},       {0, 180, 1},       {1920, 0, 1},      {1920, -120, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(UnscaledLength(c.pixels, c.scale), c.expected) << c.pixels << " at " << c.scale;
}

// A surface the compositor sizes to the output at its scale gets buffers that cover the
// output's own pixels exactly, one buffer pixel to one screen pixel.
TEST(FractionalScaleTest, OutputSizeComesBack) {
  struct Case {
    int pixels, scale;
  };
  const Case cases[] = {{1920, 180}, {1080, 180}, {2880, 180}, {1620, 180}, {1920, 150},
                        {1080, 150}, {1366, 150}, {768, 150},  {2560, 150}, {1440, 150},
                        {3840, 240}, {2160, 240}, {1920, 120}, {1792, 210}, {1008, 210}};
  for (const Case& c : cases)
    EXPECT_EQ(ScaledLength(UnscaledLength(c.pixels, c.scale), c.scale), c.pixels)
        << c.pixels << " at " << c.scale;
}

// A compositor's configure larger than the output is cut back to the output's longer side at
// the scale, with a pixel to spare for rounding; an output of no size yet sets no limit.
TEST(FractionalScaleTest, MostSurfaceLength) {
  struct Case {
    int longest, scale, expected;
  };
  const Case cases[] = {
      {1920, 120, 1921}, {3840, 240, 1921}, {2880, 180, 1921},  {2880, 210, 1647},
      {1, 120, 2},       {0, 120, INT_MAX}, {-1, 180, INT_MAX}, {INT_MAX, 120, INT_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MostSurfaceLength(c.longest, c.scale), c.expected) << c.longest << " at " << c.scale;
}

// Scales no display has are the compositor's fault: an output's whole scale is then 1, and a
// fractional one is taken for none said; the largest taken gives sizes that fit.
TEST(FractionalScaleTest, AbsurdScalesAreRejected) {
  struct Whole {
    int32_t said;
    int taken;
  };
  const Whole wholes[] = {{1, 1},        {2, 2},         {16, 16}, {17, 1}, {17895697, 1},
                          {17895698, 1}, {INT32_MAX, 1}, {0, 1},   {-1, 1}, {INT32_MIN, 1}};
  for (const Whole& c : wholes)
    EXPECT_EQ(OutputScale(c.said), c.taken) << c.said;
  struct Fraction {
    uint32_t said;
    int taken;
  };
  const Fraction fractions[] = {{120, 120},       {150, 150},       {1920, 1920},
                                {1921, 0},        {0, 0},           {17895698u * 120u, 0},
                                {0x7FFFFFFFu, 0}, {0x80000000u, 0}, {UINT32_MAX, 0}};
  for (const Fraction& c : fractions)
    EXPECT_EQ(PreferredScale(c.said), c.taken) << c.said;
  // The output's scale in 120ths, as the surface takes it, and the sizes from it.
  EXPECT_EQ(OutputScale(kMostScale) * kWholeScale, 1920);
  EXPECT_EQ(ScaledLength(8192, OutputScale(kMostScale) * kWholeScale), 131072);
  EXPECT_EQ(UnscaledLength(8192, OutputScale(kMostScale) * kWholeScale), 512);
}

}  // namespace
