#include "platform/win32/gdi_canvas.h"

TGdiCanvas::TGdiCanvas(HDC dc) : dc_(dc), original_(GetCurrentObject(dc, OBJ_PEN)) {}

TGdiCanvas::~TGdiCanvas() {
  SelectObject(dc_, original_);
  for (const auto& [key, pen] : pens_)
    DeleteObject(pen);
}

void TGdiCanvas::SetPenColor(uint32_t color) {
  if (color != color_)
    penChosen_ = false;
  color_ = color;
}

void TGdiCanvas::SetPenWidth(int width) {
  // Width 0 is GDI's one-pixel pen as well; a negative one is taken as it.
  width = width < 1 ? 1 : width;
  if (width != width_)
    penChosen_ = false;
  width_ = width;
}

void TGdiCanvas::MoveTo(int x, int y) {
  MoveToEx(dc_, x, y, nullptr);
}

void TGdiCanvas::LineTo(int x, int y) {
  SelectPen();
  ::LineTo(dc_, x, y);
}

void TGdiCanvas::Flush() {
  GdiFlush();
}

void TGdiCanvas::SelectPen() {
  if (penChosen_)
    return;
  HPEN& pen = pens_[{color_, width_}];
  if (!pen)
    pen = CreatePen(PS_SOLID, width_, COLORREF(color_));
  // A pen the system could not make leaves the last one: a stroke in the wrong colour beats none.
  if (pen)
    SelectObject(dc_, pen);
  penChosen_ = true;
}
