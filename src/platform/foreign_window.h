// Drawing into an X window through a connection of our own, beside Qt's: a window that belongs
// to someone else (xscreensaver's, or the root window), or our own saver window, where copying
// each frame's few changed rectangles straight from the picture costs far less than a round
// through the toolkit's backing store. No input is selected and no cursor is touched.
//
// When the display offers shared memory, an image made by SharedImage goes to the server
// without being copied through the socket: the server reads the rows straight from the
// image's memory when it handles the request. A put is therefore not a snapshot: pixels changed
// after it may show instead of the ones it was asked for, which is harmless as long as every
// later change is put as well, and the final picture is always the image's.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <span>
#include <string>

class ForeignWindow {
 public:
  ~ForeignWindow();

  // Opens the display named by $DISPLAY and checks that `window` exists there (0 means the
  // root window) and has a 24-bit true-colour visual. On failure returns nothing and says why
  // in `error`.
  static std::unique_ptr<ForeignWindow> Open(unsigned long window, std::string& error);

  // The window's size now (it may change while we draw); an empty size once it is gone.
  QSize Size();
  // Copies `rect` of `image` (Format_RGB32) to the same place in the window.
  void Put(const QImage& image, const QRect& rect);
  // Copies each of `rects` the same way and sends them together.
  void Put(const QImage& image, std::span<const QRect> rects);
  unsigned long Id() const { return window_; }

  // A black Format_RGB32 image of `size` in memory that the display server reads directly; a
  // null image when the display shares no memory with us. It may outlive this window.
  QImage SharedImage(QSize size);

 private:
  struct Connection;
  struct Segment;
  ForeignWindow(std::unique_ptr<Connection> connection, unsigned long window);
  void PutOne(const QImage& image, const QRect& rect, Segment* segment);

  std::unique_ptr<Connection> connection_;
  unsigned long window_;
};

// Parses a window id as hosts hand it over: "0x..." hexadecimal or decimal, nothing else.
std::optional<unsigned long> ParseWindowId(const std::string& text);
