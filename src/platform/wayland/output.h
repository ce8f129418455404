// One monitor of the compositor's: its wl_output (and xdg-output where offered), with the name,
// the mode's size in device pixels, the scale and the place in the layout, complete once the
// compositor has said `done`.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/wayland/fractional_scale.h"

struct wl_output;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

class WlOutput {
 public:
  // `changed` is called after each `done`, once the output is complete.
  WlOutput(wl_output* output, uint32_t name, std::function<void()> changed);
  ~WlOutput();
  WlOutput(const WlOutput&) = delete;
  WlOutput& operator=(const WlOutput&) = delete;

  void Describe(zxdg_output_manager_v1* manager);

  wl_output* Handle() const { return output_; }
  uint32_t GlobalName() const { return global_; }
  const std::string& Name() const { return name_; }
  int PixelWidth() const { return width_; }
  int PixelHeight() const { return height_; }
  int Scale() const { return scale_; }
  int X() const { return x_; }
  int Y() const { return y_; }
  bool Done() const { return done_; }
  // Told something since its last `done`: the layout is being changed.
  bool Changing() const { return changing_; }

  // The listeners' way in.
  void Geometry(int x, int y) { x_ = x, y_ = y, changing_ = true; }
  void Mode(int width, int height) { width_ = width, height_ = height, changing_ = true; }
  void SetScale(int scale) { scale_ = OutputScale(scale), changing_ = true; }
  void SetName(const char* name) { name_ = name ? name : ""; }
  void LogicalPosition(int x, int y) { x_ = x, y_ = y, logicalPosition_ = true, changing_ = true; }
  bool HasLogicalPosition() const { return logicalPosition_; }
  void Finish();

 private:
  wl_output* output_;
  zxdg_output_v1* xdgOutput_ = nullptr;
  uint32_t global_;
  std::function<void()> changed_;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  int x_ = 0;
  int y_ = 0;
  bool logicalPosition_ = false;
  bool done_ = false;
  bool changing_ = false;
};
