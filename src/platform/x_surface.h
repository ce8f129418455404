// A window's picture drawn by the X server itself, through a connection of our own beside the
// toolkit's: our saver window, or a window that another program owns (xscreensaver's, the root).
//
// A frame's strokes are recorded and, on Present, sent as one PolySegment request per run of
// strokes with the same pen, in the order they were stroked (a later black stroke may cut an
// earlier colour, so strokes are never gathered by colour), then flushed once, with no reply
// awaited. Each pen gets one graphics context, made the first time it is used. A pen of width 1
// or less draws zero-width lines with CapNotLast; a wider pen draws lines of that width with
// CapButt. A colour and black share the width, cap and style, so restroking a segment in black
// covers exactly what it painted. A zero-length stroke is dropped.
//
// The window's size comes from its configure events, not from asking each frame; a window that
// is destroyed, or a connection that breaks, leaves the surface Gone().
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/canvas.h"

class XSurface : public Canvas {
 public:
  // Input that reaches the window through this connection (our own windows only).
  struct Input {
    std::function<void()> Key;
    std::function<void()> Click;  // any button, the wheel too
    // In the window's pixels; `elsewhere` is 0 while the pointer is on the window's own X
    // screen, else 1, and x, y are then in the pixels of the screen the pointer is on.
    std::function<void(int x, int y, uint32_t elsewhere)> Move;
  };

  ~XSurface() override;

  // Connects to $DISPLAY and checks that `window` (0: the root window) exists there with a
  // true-colour visual. On failure returns nothing and says why in `error`.
  static std::unique_ptr<XSurface> Open(uint32_t window, std::string& error);

  void SetPenColor(uint32_t color) override;  // 0x00BBGGRR
  void SetPenWidth(int width) override;
  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;

  // Sends the strokes recorded since the last call and flushes the connection.
  void Present();
  // Paints the whole window black, ahead of the strokes still to be sent: for a window whose
  // own background is not ours to choose.
  void Clear();

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Gone() const { return gone_; }

  // For the application frame's sleep: the connection's descriptor, whether events have
  // already been read off it (so the descriptor would not wake a sleep for them), and the
  // handling of everything that has arrived.
  int Descriptor() const;
  bool Pending();
  void Dispatch();

  // For a window of our own. Keys and movements on it come through here as well as through the
  // toolkit, so they wake the frame's sleep at once.
  void ReadInput(Input input);
  // Takes the keyboard and pointer grabs (on this connection, so that all input comes here)
  // and gives the window the keyboard focus. The server refuses while the window is not yet
  // viewable or another client holds a grab; true once both are held. Call again until then.
  bool TakeInput();
  // Lets go of the grabs and gives the keyboard focus back to the window that had it before (no
  // window manager does it for a window that it does not manage). Call it before the window is
  // hidden.
  void GiveBackInput();
  // `window` (ours: the surface's own or a cover beside it) shows black wherever it is exposed,
  // and is raised again whenever another window comes over part of it.
  void KeepBlackOnTop(uint32_t window);
  // Lets go of a window kept black and on top, before it is destroyed.
  void Forget(uint32_t window);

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
  struct Connection;

  explicit XSurface(std::unique_ptr<Connection> connection);
  uint32_t ContextFor(const Pen& pen);
  uint32_t Pixel(uint32_t color) const;
  void SelectEvents(uint32_t window, uint32_t mask);
  void Handle(void* event);
  void RestoreFocus();

  std::unique_ptr<Connection> c_;
  Pen pen_{0, 0};
  int x_ = 0;
  int y_ = 0;
  std::vector<Run> runs_;
  std::vector<int16_t> segments_;  // x1 y1 x2 y2 per stroke
  std::vector<std::pair<Pen, uint32_t>> contexts_;
  std::vector<uint32_t> kept_;  // windows kept black and on top
  bool raise_ = false;
  bool keyboardHeld_ = false;
  bool pointerHeld_ = false;
  bool focusTaken_ = false;
  uint32_t activeWindowAtom_ = 0;
  uint32_t previousFocus_ = 0;
  uint8_t previousRevert_ = 0;
  Input input_;
  int width_ = 0;
  int height_ = 0;
  bool gone_ = false;
};
