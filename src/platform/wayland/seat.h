// A seat's input, turned into what ends the saver: a key pressed (not those already held when
// the keyboard came to us), a button, the wheel, a touch, and the pointer's positions (its
// entry's first). The cursor is hidden on every entry into our surfaces.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/core/saver_input.h"

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct wl_touch;

class WlSeat {
 public:
  // A position on `surface`, in its own (logical) pixels: only who placed the surfaces knows
  // where that lies in the picture.
  using Mover = std::function<void(wl_surface* surface, double x, double y)>;

  // Listens from the start, so that the seat's first capabilities are not lost; where the input
  // goes may come later.
  explicit WlSeat(wl_seat* seat);
  ~WlSeat();
  WlSeat(const WlSeat&) = delete;
  WlSeat& operator=(const WlSeat&) = delete;

  // Keys, clicks and touches go to `input`, positions to `mover`; both outlive the seat, or are
  // set to null before they go.
  void SetInput(const SaverInput* input, const Mover* mover) {
    input_ = input;
    mover_ = mover;
  }

  // The listeners' way in.
  void Capabilities(uint32_t capabilities);
  void PointerEnter(uint32_t serial, wl_surface* surface, double x, double y);
  void PointerMotion(double x, double y);
  void PointerLeave(wl_surface* surface);
  void KeyboardEnter(wl_surface* surface) { focused_ = surface, everFocused_ = true; }
  void KeyboardLeave() { focused_ = nullptr; }

  // The surface that has the keyboard (null: none of ours), and whether one ever had it.
  wl_surface* Focused() const { return focused_; }
  bool EverFocused() const { return everFocused_; }
  // The pointer left `LeftFrom()` (null: a surface since destroyed) and has entered none of ours
  // since: it is over another client's now. Until ForgetLeave().
  bool Left() const { return left_; }
  wl_surface* LeftFrom() const { return leftFrom_; }
  void ForgetLeave() { left_ = false, leftFrom_ = nullptr; }
  const SaverInput* Input() const { return input_; }

 private:
  wl_seat* seat_;
  const SaverInput* input_ = nullptr;
  const Mover* mover_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  wl_pointer* pointer_ = nullptr;
  wl_touch* touch_ = nullptr;
  wl_surface* over_ = nullptr;
  wl_surface* leftFrom_ = nullptr;
  bool left_ = false;
  wl_surface* focused_ = nullptr;
  bool everFocused_ = false;
};
