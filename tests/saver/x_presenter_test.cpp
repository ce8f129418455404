// The X server's drawing on a private Xvfb: what the strokes leave in a real window, the exact
// erase at every width, stroke order across pens, and the window's size and end as its events
// report them.
#include "saver/x_presenter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "private_display.h"

namespace {

constexpr uint32_t kRed = 0x000000FF;  // 0x00BBGGRR
constexpr uint32_t kLime = 0x0000FF00;

bool Eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
  }
  return true;
}

void Stroke(Canvas& canvas, uint32_t color, int width, int x0, int y0, int x1, int y1) {
  canvas.SetPenColor(color);
  canvas.SetPenWidth(width);
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

int Lit(const std::vector<uint32_t>& pixels) {
  int lit = 0;
  for (uint32_t pixel : pixels)
    lit += pixel != 0;
  return lit;
}

// Drawing into a window of another client's, as the xscreensaver ways in do.
class XPresenterTest : public PrivateDisplay {
 protected:
  std::unique_ptr<TXPresenter> Open() {
    XConnection::Failure failure{};
    connection_ = XConnection::Open(failure);
    EXPECT_TRUE(connection_);
    if (!connection_)
      return nullptr;
    std::string error;
    auto surface = TXPresenter::ForeignWindow(*connection_, window_, error);
    EXPECT_TRUE(surface) << error;
    return surface;
  }

  std::unique_ptr<XConnection> connection_;
};

// Segments from the centre in 64 directions and back towards it, each colour stroke followed
// later by the same stroke in black, as the streaks do: at every width, only black is left.
TEST_F(XPresenterTest, BlackRestrokeErasesExactlyInEveryDirectionAndWidth) {
  auto surface = Open();
  ASSERT_TRUE(surface);
  ASSERT_EQ(surface->Size().W, kWidth);
  ASSERT_EQ(surface->Size().H, kHeight);
  surface->Clear();
  surface->Present();
  ASSERT_TRUE(Eventually([&] { return Lit(Pixels()) == 0; })) << "Clear leaves black";

  for (int width = 0; width <= 3; ++width) {
    SCOPED_TRACE(width);
    struct Segment {
      int x0, y0, x1, y1;
    };
    std::vector<Segment> segments;
    for (int i = 0; i < 64; ++i) {
      const double angle = i * 2 * M_PI / 64;
      const int x = 80 + int(std::lround(50 * std::cos(angle)));
      const int y = 60 + int(std::lround(50 * std::sin(angle)));
      segments.push_back({80, 60, x, y});
      segments.push_back({x, y, 80 + (x - 80) / 3, 60 + (y - 60) / 3 + 1});
    }
    for (const Segment& s : segments)
      Stroke(surface->Strokes(), kRed, width, s.x0, s.y0, s.x1, s.y1);
    surface->Present();
    ASSERT_TRUE(Eventually([&] { return Lit(Pixels()) > 64 * 40; }));
    for (const Segment& s : segments)
      Stroke(surface->Strokes(), 0, width, s.x0, s.y0, s.x1, s.y1);
    surface->Present();
    EXPECT_TRUE(Eventually([&] { return Lit(Pixels()) == 0; }))
        << Lit(Pixels()) << " pixels left after the erase";
  }
}

// A black stroke cuts the colour stroked before it within the same frame; gathering strokes by
// pen would paint the colour over it. Zero-length strokes paint nothing at any width.
TEST_F(XPresenterTest, StrokesKeepTheirOrderAndZeroLengthOnesPaintNothing) {
  auto surface = Open();
  ASSERT_TRUE(surface);
  surface->Clear();
  for (int width = 0; width <= 3; ++width)
    Stroke(surface->Strokes(), kLime, width, 20 + 10 * width, 100, 20 + 10 * width, 100);
  Stroke(surface->Strokes(), kRed, 1, 10, 10, 100, 10);
  Stroke(surface->Strokes(), 0, 1, 10, 10, 100, 10);
  Stroke(surface->Strokes(), kRed, 1, 10, 20, 100, 20);  // a second run of the first pen
  Stroke(surface->Strokes(), kLime, 3, 10, 50, 100, 50);
  surface->Present();
  std::vector<uint32_t> pixels;
  ASSERT_TRUE(Eventually([&] {
    pixels = Pixels();
    return !pixels.empty() && pixels[50 * kWidth + 50] == 0x00FF00;
  }));
  for (int x = 10; x < 100; ++x) {
    EXPECT_EQ(pixels[10 * kWidth + x], 0u) << "the erased stroke at x " << x;
    EXPECT_EQ(pixels[20 * kWidth + x], 0xFF0000u) << "the later red stroke at x " << x;
  }
  EXPECT_EQ(pixels[20 * kWidth + 100], 0u) << "a thin stroke leaves its end point out";
  for (int x = 10; x < 60; ++x)
    EXPECT_EQ(pixels[100 * kWidth + x], 0u) << "a zero-length stroke painted at x " << x;
}

// The size follows the window's configure events, and its end leaves the surface gone.
TEST_F(XPresenterTest, FollowsTheWindowsSizeAndEnd) {
  auto surface = Open();
  ASSERT_TRUE(surface);
  const uint32_t size[] = {200, 90};
  xcb_configure_window(xcb_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
  xcb_flush(xcb_);
  EXPECT_TRUE(Eventually([&] {
    surface->Dispatch(true);
    return surface->Size().W == 200 && surface->Size().H == 90;
  }));
  EXPECT_FALSE(surface->Gone());
  xcb_destroy_window(xcb_, window_);
  xcb_flush(xcb_);
  EXPECT_TRUE(Eventually([&] {
    surface->Dispatch(true);
    return surface->Gone();
  }));
  // Drawing into the gone window is refused quietly.
  Stroke(surface->Strokes(), kRed, 1, 0, 0, 10, 10);
  surface->Present();
  surface->Dispatch(true);
  EXPECT_TRUE(surface->Gone());
}

// Windows that cannot be drawn in are refused with the reason.
TEST_F(XPresenterTest, RefusesWhatCannotBeDrawnIn) {
  const xcb_window_t inputOnly = xcb_generate_id(xcb_);
  xcb_create_window(xcb_, 0, inputOnly, screen_->root, 0, 0, 50, 50, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                    XCB_COPY_FROM_PARENT, 0, nullptr);
  xcb_map_window(xcb_, inputOnly);
  Sync();
  char hex[16];
  std::snprintf(hex, sizeof hex, "0x%x", unsigned(inputOnly));
  const struct {
    uint32_t window;
    std::string error;
  } cases[] = {
      {0x7ffffff0, "no such window: 0x7ffffff0"},
      {inputOnly, "the window " + std::string(hex) + " is input-only: nothing can be drawn in it"},
  };
  XConnection::Failure failure{};
  auto connection = XConnection::Open(failure);
  ASSERT_TRUE(connection);
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(TXPresenter::ForeignWindow(*connection, c.window, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
