#include "platform/x11/invisible_cursor.h"

xcb_cursor_t InvisibleCursor(XConnection& c) {
  static XConnection* madeFor = nullptr;
  static xcb_cursor_t cursor = XCB_NONE;
  if (madeFor == &c)
    return cursor;
  xcb_connection_t* xcb = c.Raw();
  const xcb_window_t root = c.Screens()[c.DefaultScreen()]->root;
  // A 1x1 bitmap whose mask lets nothing through.
  const xcb_pixmap_t pixmap = xcb_generate_id(xcb);
  xcb_create_pixmap(xcb, 1, pixmap, root, 1, 1);
  // A new pixmap holds anything: cleared, so the mask shows nothing.
  const xcb_gcontext_t clear = xcb_generate_id(xcb);
  const uint32_t zero = 0;
  xcb_create_gc(xcb, clear, pixmap, XCB_GC_FOREGROUND, &zero);
  const xcb_rectangle_t all{0, 0, 1, 1};
  xcb_poly_fill_rectangle(xcb, pixmap, clear, 1, &all);
  xcb_free_gc(xcb, clear);
  cursor = xcb_generate_id(xcb);
  xcb_create_cursor(xcb, cursor, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_pixmap(xcb, pixmap);
  madeFor = &c;
  return cursor;
}
