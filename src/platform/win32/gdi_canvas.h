// Canvas on a GDI device context: solid pens (CreatePen, PS_SOLID, the width and colour asked),
// MoveToEx and LineTo. LineTo leaves its end point unpainted, as Canvas asks. A pen wider than
// one pixel is GDI's geometric pen with round ends: it paints the end point too (and whether a
// zero-length line paints a dot is GDI's affair); a black line along the same points with the
// same pen still covers exactly what the coloured one painted, since GDI strokes the same path
// the same way.
// Each pen is made once, on first use, and kept while the canvas lives.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/canvas.h"

class TGdiCanvas final : public Canvas {
 public:
  // `dc` outlives the canvas; the pen it had is selected back at the end.
  explicit TGdiCanvas(HDC dc);
  ~TGdiCanvas() override;
  TGdiCanvas(const TGdiCanvas&) = delete;
  TGdiCanvas& operator=(const TGdiCanvas&) = delete;

  void SetPenColor(uint32_t color) override;
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  // Hands GDI's batched calls to the display.
  void Flush();

 private:
  void SelectPen();

  HDC dc_;
  HGDIOBJ original_;
  uint32_t color_ = 0;
  int width_ = 1;
  bool penChosen_ = false;  // the pen in the DC is the one for color_ and width_
  std::map<std::pair<uint32_t, int>, HPEN> pens_;
};
