// Drawing into a window that belongs to someone else (xscreensaver's, or the root window): our
// own connection to the display, no window of ours, no input selected, no cursor touched.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>
#include <string>

class ForeignWindow {
 public:
  ~ForeignWindow();

  // Opens the display named by $DISPLAY and checks that `window` exists there (0 means the
  // root window). On failure returns nothing and says why in `error`.
  static std::unique_ptr<ForeignWindow> Open(unsigned long window, std::string& error);

  // The window's size now (it may change while we draw); an empty size once it is gone.
  QSize Size();
  // Copies `rect` of `image` (Format_RGB32) to the same place in the window.
  void Put(const QImage& image, const QRect& rect);
  unsigned long Id() const { return window_; }

 private:
  struct Connection;
  ForeignWindow(std::unique_ptr<Connection> connection, unsigned long window);

  std::unique_ptr<Connection> connection_;
  unsigned long window_;
};

// Parses a window id as hosts hand it over: "0x..." hexadecimal or decimal, nothing else.
std::optional<unsigned long> ParseWindowId(const std::string& text);
