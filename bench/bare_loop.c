/* The least a saver's frame needs on X, for saver-cpu to set quorix beside: one override-redirect
 * window over the screen named frmMain, 32 PolySegment requests a frame (as 16 streaks stroke one
 * new segment in colour and one old one in black), one flush, a sleep of 31 ms; the first key
 * ends it. One wait for an answer, no settings, monitors, grabs or cursor: a floor, not a
 * saver. */
#include <poll.h>
#include <stdint.h>
#include <stdlib.h>
#include <xcb/xcb.h>

static uint32_t seed = 1;

static int16_t Next(int n) {
  seed = seed * 1103515245u + 12345u;
  return (int16_t)((seed >> 16) % (unsigned)n);
}

int main(void) {
  xcb_connection_t* xcb = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(xcb))
    return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
  const int w = screen->width_in_pixels, h = screen->height_in_pixels;
  const xcb_window_t window = xcb_generate_id(xcb);
  const uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_KEY_PRESS};
  xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, w, h, 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                    XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
  static const char name[] = "frmMain";
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      sizeof name - 1, name);
  /* The one answer waited for, as every window that takes WM_DELETE_WINDOW waits for its atoms;
   * it also lets frame_watch, which hears of the window only once it exists, watch it before the
   * first drawing, which it would otherwise miss. */
  const xcb_intern_atom_cookie_t asked[2] = {xcb_intern_atom(xcb, 0, 12, "WM_PROTOCOLS"),
                                             xcb_intern_atom(xcb, 0, 16, "WM_DELETE_WINDOW")};
  xcb_atom_t atoms[2] = {XCB_NONE, XCB_NONE};
  for (int i = 0; i < 2; ++i) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(xcb, asked[i], NULL);
    if (reply)
      atoms[i] = reply->atom;
    free(reply);
  }
  xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window, atoms[0], XCB_ATOM_ATOM, 32, 1,
                      &atoms[1]);
  xcb_map_window(xcb, window);
  xcb_gcontext_t pens[2];
  for (int i = 0; i < 2; ++i) {
    const uint32_t pen[] = {i == 0 ? 0xFF0000u : 0u, XCB_CAP_STYLE_NOT_LAST};
    pens[i] = xcb_generate_id(xcb);
    xcb_create_gc(xcb, pens[i], window, XCB_GC_FOREGROUND | XCB_GC_CAP_STYLE, pen);
  }
  for (;;) {
    for (int i = 0; i < 32; ++i) {
      const xcb_segment_t segment = {Next(w), Next(h), Next(w), Next(h)};
      xcb_poly_segment(xcb, window, pens[i % 2], 1, &segment);
    }
    xcb_flush(xcb);
    struct pollfd display = {xcb_get_file_descriptor(xcb), POLLIN, 0};
    poll(&display, 1, 31);
    xcb_generic_event_t* event;
    while ((event = xcb_poll_for_event(xcb))) {
      const int key = (event->response_type & 0x7F) == XCB_KEY_PRESS;
      free(event);
      if (key) {
        xcb_disconnect(xcb);
        return 0;
      }
    }
    if (xcb_connection_has_error(xcb))
      return 0;
  }
}
