#include "platform/x11/canvas.h"

#include <algorithm>
#include <bit>

#include "platform/core/int16.h"

namespace {

// One colour channel (0..255) placed into a visual's mask, whatever its width, as the server
// places a colour it is given: as a 16-bit value (0xFF is 0xFFFF) cut to the mask's width. Full
// intensity stays full at every width, 0x3FF in the ten bits of a depth-30 visual.
uint32_t Channel(uint32_t value, uint32_t mask) {
  if (mask == 0)
    return 0;
  const int shift = std::countr_zero(mask);
  const int bits = std::popcount(mask);
  const uint32_t wide = value * 0x101;
  const uint32_t scaled = bits <= 16 ? wide >> (16 - bits) : wide << (bits - 16);
  return (scaled << shift) & mask;
}

}  // namespace

XCanvas::XCanvas(XConnection& c, xcb_window_t window, const xcb_visualtype_t& visual)
    : c_(c),
      window_(window),
      redMask_(visual.red_mask),
      greenMask_(visual.green_mask),
      blueMask_(visual.blue_mask) {}

XCanvas::~XCanvas() {
  if (c_.Broken())
    return;
  for (const auto& [pen, context] : contexts_)
    xcb_free_gc(c_.Raw(), context);
}

void XCanvas::SetPenColor(uint32_t color) {
  pen_.Color = color & 0x00FFFFFF;
}

void XCanvas::SetPenWidth(int width) {
  pen_.Width = static_cast<uint16_t>(width <= 1 ? 0 : std::min(width, 32767));
}

void XCanvas::MoveTo(int x, int y) {
  x_ = x;
  y_ = y;
}

void XCanvas::LineTo(int x, int y) {
  if (x != x_ || y != y_) {
    if (runs_.empty() || !(runs_.back().pen == pen_))
      runs_.push_back(Run{pen_, segments_.size() / 4});
    segments_.insert(segments_.end(), {Clamp16(x_), Clamp16(y_), Clamp16(x), Clamp16(y)});
  }
  x_ = x;
  y_ = y;
}

void XCanvas::Present() {
  xcb_connection_t* xcb = c_.Raw();
  const size_t total = segments_.size() / 4;
  for (size_t i = 0; i < runs_.size(); ++i) {
    const size_t end = i + 1 < runs_.size() ? runs_[i + 1].first : total;
    const size_t first = runs_[i].first;
    xcb_poly_segment(xcb, window_, ContextFor(runs_[i].pen), uint32_t(end - first),
                     reinterpret_cast<const xcb_segment_t*>(segments_.data() + first * 4));
  }
  runs_.clear();
  segments_.clear();
  xcb_flush(xcb);
}

void XCanvas::Clear(int width, int height) {
  const xcb_rectangle_t all{0, 0, uint16_t(std::clamp(width, 0, 65535)),
                            uint16_t(std::clamp(height, 0, 65535))};
  xcb_poly_fill_rectangle(c_.Raw(), window_, ContextFor(Pen{0, 0}), 1, &all);
}

uint32_t XCanvas::Pixel(uint32_t color) const {
  return Channel(color & 0xFF, redMask_) | Channel((color >> 8) & 0xFF, greenMask_) |
         Channel((color >> 16) & 0xFF, blueMask_);
}

xcb_gcontext_t XCanvas::ContextFor(const Pen& pen) {
  for (const auto& [known, context] : contexts_) {
    if (known == pen)
      return context;
  }
  const xcb_gcontext_t context = xcb_generate_id(c_.Raw());
  // In the order of the value mask's bits.
  const uint32_t values[] = {
      Pixel(pen.Color), pen.Width,
      uint32_t(pen.Width == 0 ? XCB_CAP_STYLE_NOT_LAST : XCB_CAP_STYLE_BUTT),
      0,  // no exposure events for our own drawing
  };
  xcb_create_gc(
      c_.Raw(), context, window_,
      XCB_GC_FOREGROUND | XCB_GC_LINE_WIDTH | XCB_GC_CAP_STYLE | XCB_GC_GRAPHICS_EXPOSURES, values);
  contexts_.emplace_back(pen, context);
  return context;
}
