// The X server's drawing on a private Xvfb: what the strokes leave in a real window, the exact
// erase at every width, stroke order across pens, and the window's size and end as its events
// report them.
#include "saver/foreign_saver.h"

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
  std::unique_ptr<TForeignWindow> Open() {
    XConnection::Failure failure{};
    connection_ = XConnection::Open(failure);
    EXPECT_TRUE(connection_);
    if (!connection_)
      return nullptr;
    std::string error;
    auto surface = TForeignWindow::Open(*connection_, window_, error);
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

std::string Hex(const std::vector<uint32_t>& values) {
  std::string text;
  char one[16];
  for (uint32_t value : values) {
    std::snprintf(one, sizeof one, " 0x%x", unsigned(value));
    text += one;
  }
  return text;
}

// The streaks' eight colours reach the window as the very pixels the server would give those
// colours in its visual, at every depth it draws in true colour: 8 (3-3-2), 15, 16, 24 and 30
// (ten bits a channel, where full intensity is 0x3FF and not 0x3FC).
struct DepthCase {
  int depth;
  // In the streak colours' order: aqua, blue, fuchsia, grey, green, lime, red, yellow.
  uint32_t pixels[8];
};

void PrintTo(const DepthCase& c, std::ostream* os) {
  *os << "depth " << c.depth;
}

class XPresenterDepthTest : public PrivateDisplay, public testing::WithParamInterface<DepthCase> {
 protected:
  XPresenterDepthTest() { screenSize_ = "320x240x" + std::to_string(GetParam().depth); }

  // A true-colour visual of the depth, the root's where it is one.
  const xcb_visualtype_t* TrueColourVisual(int depth) {
    const xcb_visualtype_t* found = nullptr;
    for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d)) {
      if (d.data->depth != depth)
        continue;
      for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
        if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
            (!found || v.data->visual_id == screen_->root_visual))
          found = v.data;
      }
    }
    return found;
  }

  // The window's pixel values at (x, y) for each y, as the server holds them.
  std::vector<uint32_t> PixelsAt(xcb_window_t window, int depth, int x,
                                 const std::vector<int>& ys) {
    int bitsPerPixel = 0;
    const xcb_setup_t* setup = xcb_get_setup(xcb_);
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f)) {
      if (f.data->depth == depth)
        bitsPerPixel = f.data->bits_per_pixel;
    }
    std::vector<uint32_t> values;
    auto* reply = xcb_get_image_reply(
        xcb_, xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, kWidth, kHeight, ~0u),
        nullptr);
    if (!reply || bitsPerPixel == 0 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
      free(reply);
      return values;
    }
    const uint8_t* data = xcb_get_image_data(reply);
    const int bytes = bitsPerPixel / 8;
    const int stride = xcb_get_image_data_length(reply) / kHeight;
    for (int y : ys) {
      uint32_t value = 0;
      for (int b = 0; b < bytes; ++b)
        value |= uint32_t(data[y * stride + x * bytes + b]) << (8 * b);
      values.push_back(value & (depth == 32 ? ~0u : (1u << depth) - 1));
    }
    free(reply);
    return values;
  }
};

TEST_P(XPresenterDepthTest, EveryColourIsTheServersOwnPixel) {
  const DepthCase& c = GetParam();
  const xcb_visualtype_t* visual = TrueColourVisual(c.depth);
  if (!visual)
    GTEST_SKIP() << "this Xvfb has no true-colour visual of depth " << c.depth;
  // A window of that visual (with its own colour map where it is not the root's).
  const xcb_colormap_t colormap = xcb_generate_id(xcb_);
  xcb_create_colormap(xcb_, XCB_COLORMAP_ALLOC_NONE, colormap, screen_->root, visual->visual_id);
  const xcb_window_t window = xcb_generate_id(xcb_);
  const uint32_t values[] = {0, 0, colormap};
  xcb_create_window(xcb_, uint8_t(c.depth), window, screen_->root, 0, 0, kWidth, kHeight, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->visual_id,
                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values);
  xcb_map_window(xcb_, window);
  Sync();

  XConnection::Failure failure{};
  auto connection = XConnection::Open(failure, false);
  ASSERT_TRUE(connection);
  std::string error;
  auto surface = TForeignWindow::Open(*connection, window, error);
  ASSERT_TRUE(surface) << error;
  const uint32_t colours[8] = {0x00FFFF00, 0x00FF0000, 0x00FF00FF, 0x00808080,
                               0x00008000, 0x0000FF00, 0x000000FF, 0x0000FFFF};
  std::vector<int> rows;
  for (int i = 0; i < 8; ++i) {
    rows.push_back(10 + 10 * i);
    Stroke(surface->Strokes(), colours[i], 1, 10, rows.back(), 100, rows.back());
  }
  surface->Present();
  const std::vector<uint32_t> expected(c.pixels, c.pixels + 8);
  std::vector<uint32_t> drawn;
  EXPECT_TRUE(Eventually([&] {
    drawn = PixelsAt(window, c.depth, 50, rows);
    return drawn == expected;
  })) << Hex(drawn)
      << " where " << Hex(expected);
}

const DepthCase kDepths[] = {
    {8, {0xF8, 0xC0, 0xC7, 0xA4, 0x20, 0x38, 0x07, 0x3F}},
    {15, {0x03FF, 0x001F, 0x7C1F, 0x4210, 0x0200, 0x03E0, 0x7C00, 0x7FE0}},
    {16, {0x07FF, 0x001F, 0xF81F, 0x8410, 0x0400, 0x07E0, 0xF800, 0xFFE0}},
    {24, {0x00FFFF, 0x0000FF, 0xFF00FF, 0x808080, 0x008000, 0x00FF00, 0xFF0000, 0xFFFF00}},
    {30,
     {0x000FFFFF, 0x000003FF, 0x3FF003FF, 0x20280A02, 0x00080800, 0x000FFC00, 0x3FF00000,
      0x3FFFFC00}},
};

INSTANTIATE_TEST_SUITE_P(Depths, XPresenterDepthTest, testing::ValuesIn(kDepths),
                         [](const auto& info) {
                           return "Depth" + std::to_string(info.param.depth);
                         });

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
    EXPECT_FALSE(TForeignWindow::Open(*connection, c.window, error));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
