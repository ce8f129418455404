// A window's picture drawn by the X server itself.
//
// A frame's strokes are recorded and, on Present, sent as one PolySegment request per run of
// strokes with the same pen, in the order they were stroked (a later black stroke may cut an
// earlier colour, so strokes are never gathered by colour), then flushed once, with no reply
// awaited. Each pen gets one graphics context, made the first time it is used. A pen of width 1
// or less draws zero-width lines with CapNotLast; a wider pen draws lines of that width with
// CapButt. A colour and black share the width, cap and style, so restroking a segment in black
// covers exactly what it painted. A zero-length stroke is dropped.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <vector>

#include "platform/core/canvas.h"
#include "platform/x11/connection.h"

class XCanvas : public Canvas {
 public:
  // Draws into `window`, whose visual is `visual` (true colour: its masks place the channels).
  XCanvas(XConnection& c, xcb_window_t window, const xcb_visualtype_t& visual);
  ~XCanvas() override;

  void SetPenColor(uint32_t color) override;  // 0x00BBGGRR
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  // Sends the strokes recorded since the last call and flushes the connection.
  void Present();
  // Paints `width` x `height` black, ahead of the strokes still to be sent: for a window whose
  // own background is not ours to choose.
  void Clear(int width, int height);

 private:
  struct Pen {
    uint32_t Color;
    uint16_t Width;
    bool operator==(const Pen&) const = default;
  };
  struct Run {
    Pen pen;
    size_t first;
  };

  xcb_gcontext_t ContextFor(const Pen& pen);
  uint32_t Pixel(uint32_t color) const;

  XConnection& c_;
  xcb_window_t window_;
  uint32_t redMask_, greenMask_, blueMask_;
  Pen pen_{0, 0};
  int x_ = 0;
  int y_ = 0;
  std::vector<Run> runs_;
  std::vector<int16_t> segments_;  // x1 y1 x2 y2 per stroke
  std::vector<std::pair<Pen, xcb_gcontext_t>> contexts_;
};
