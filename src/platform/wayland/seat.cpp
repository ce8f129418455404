#include "platform/wayland/seat.h"

#include <unistd.h>
#include <wayland-client.h>

namespace {

WlSeat& Of(void* data) {
  return *static_cast<WlSeat*>(data);
}

void Call(void* data, std::function<void()> SaverInput::*handler) {
  const SaverInput* input = Of(data).Input();
  if (input && input->*handler)
    (input->*handler)();
}

// The keyboard: only a press that happens while it is ours counts.
void Keymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
  close(fd);
}
// The keys already held when the keyboard comes to us do not count.
void KeyboardEnter(void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
  Of(data).KeyboardEnter(surface);
}
void KeyboardLeave(void* data, wl_keyboard*, uint32_t, wl_surface*) {
  Of(data).KeyboardLeave();
}
void Key(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  if (state == WL_KEYBOARD_KEY_STATE_PRESSED)
    Call(data, &SaverInput::Key);
}
void Modifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
void RepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}
const wl_keyboard_listener kKeyboardListener{Keymap, KeyboardEnter, KeyboardLeave,
                                             Key,    Modifiers,     RepeatInfo};

void PointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
  Of(data).PointerEnter(serial, surface, wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void PointerLeave(void* data, wl_pointer*, uint32_t, wl_surface* surface) {
  Of(data).PointerLeave(surface);
}
void PointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Of(data).PointerMotion(wl_fixed_to_double(x), wl_fixed_to_double(y));
}
void Button(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t, uint32_t state) {
  if (state == WL_POINTER_BUTTON_STATE_PRESSED)
    Call(data, &SaverInput::Click);
}
void Axis(void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t value) {
  if (value != 0)
    Call(data, &SaverInput::Click);
}
void Frame(void*, wl_pointer*) {}
void AxisSource(void*, wl_pointer*, uint32_t) {}
void AxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void AxisDiscrete(void* data, wl_pointer*, uint32_t, int32_t steps) {
  if (steps != 0)
    Call(data, &SaverInput::Click);
}
const wl_pointer_listener kPointerListener{PointerEnter, PointerLeave, PointerMotion, Button,
                                           Axis,         Frame,        AxisSource,    AxisStop,
                                           AxisDiscrete, nullptr};

void TouchDown(void* data, wl_touch*, uint32_t, uint32_t, wl_surface*, int32_t, wl_fixed_t,
               wl_fixed_t) {
  Call(data, &SaverInput::Click);
}
void TouchUp(void*, wl_touch*, uint32_t, uint32_t, int32_t) {}
void TouchMotion(void*, wl_touch*, uint32_t, int32_t, wl_fixed_t, wl_fixed_t) {}
void TouchFrame(void*, wl_touch*) {}
void TouchCancel(void*, wl_touch*) {}
void TouchShape(void*, wl_touch*, int32_t, wl_fixed_t, wl_fixed_t) {}
void TouchOrientation(void*, wl_touch*, int32_t, wl_fixed_t) {}
const wl_touch_listener kTouchListener{TouchDown,   TouchUp,    TouchMotion,     TouchFrame,
                                       TouchCancel, TouchShape, TouchOrientation};

void Capabilities(void* data, wl_seat*, uint32_t capabilities) {
  Of(data).Capabilities(capabilities);
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener{Capabilities, SeatName};

template <typename T>
void Release(T*& device, void (*release)(T*), void (*destroy)(T*), uint32_t since) {
  if (!device)
    return;
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(device)) >= since)
    release(device);
  else
    destroy(device);
  device = nullptr;
}

}  // namespace

WlSeat::WlSeat(wl_seat* seat) : seat_(seat) {
  wl_seat_add_listener(seat_, &kSeatListener, this);
}

WlSeat::~WlSeat() {
  Release(keyboard_, wl_keyboard_release, wl_keyboard_destroy, WL_KEYBOARD_RELEASE_SINCE_VERSION);
  Release(pointer_, wl_pointer_release, wl_pointer_destroy, WL_POINTER_RELEASE_SINCE_VERSION);
  Release(touch_, wl_touch_release, wl_touch_destroy, WL_TOUCH_RELEASE_SINCE_VERSION);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(seat_)) >= WL_SEAT_RELEASE_SINCE_VERSION)
    wl_seat_release(seat_);
  else
    wl_seat_destroy(seat_);
}

// Devices come and go with the seat's capabilities: a seat may have no keyboard or no pointer.
void WlSeat::Capabilities(uint32_t capabilities) {
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  const bool touch = capabilities & WL_SEAT_CAPABILITY_TOUCH;
  if (keyboard && !keyboard_) {
    keyboard_ = wl_seat_get_keyboard(seat_);
    wl_keyboard_add_listener(keyboard_, &kKeyboardListener, this);
  } else if (!keyboard) {
    Release(keyboard_, wl_keyboard_release, wl_keyboard_destroy, WL_KEYBOARD_RELEASE_SINCE_VERSION);
    focused_ = nullptr;
    everFocused_ = false;
  }
  if (pointer && !pointer_) {
    pointer_ = wl_seat_get_pointer(seat_);
    wl_pointer_add_listener(pointer_, &kPointerListener, this);
  } else if (!pointer) {
    Release(pointer_, wl_pointer_release, wl_pointer_destroy, WL_POINTER_RELEASE_SINCE_VERSION);
    over_ = nullptr;
    ForgetLeave();  // the device went, not the pointer
  }
  if (touch && !touch_) {
    touch_ = wl_seat_get_touch(seat_);
    wl_touch_add_listener(touch_, &kTouchListener, this);
  } else if (!touch) {
    Release(touch_, wl_touch_release, wl_touch_destroy, WL_TOUCH_RELEASE_SINCE_VERSION);
  }
}

void WlSeat::PointerEnter(uint32_t serial, wl_surface* surface, double x, double y) {
  wl_pointer_set_cursor(pointer_, serial, nullptr, 0, 0);
  over_ = surface;
  ForgetLeave();
  if (mover_ && *mover_)
    (*mover_)(surface, x, y);
}

void WlSeat::PointerLeave(wl_surface* surface) {
  if (over_ || surface)
    left_ = true, leftFrom_ = surface;
  over_ = nullptr;
}

void WlSeat::PointerMotion(double x, double y) {
  if (over_ && mover_ && *mover_)
    (*mover_)(over_, x, y);
}
