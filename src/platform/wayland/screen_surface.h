// A surface over one whole output, above every window: on the layer shell's overlay layer,
// anchored to the four edges with the keyboard held, or where the compositor has no layer
// shell an xdg toplevel made full screen on that output.
//
// Nothing may be attached before the compositor's first configure; each configure gives the
// size (in the surface's own pixels) and asks for a commit that answers it, which Configured()
// says until Committed(). A configure of 0x0 takes the output's own size. The buffers are the
// size times the scale: the fractional one the compositor prefers for the surface where it
// offers fractional scales (until it has said, the output's), else the output's whole scale. A
// new scale asks for a commit as a new size does.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/stroke_picture.h"
#include "platform/wayland/fractional_scale.h"
#include "platform/wayland/output.h"

struct wl_callback;
struct wl_compositor;
struct wl_surface;
struct xdg_surface;
struct xdg_toplevel;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;

class WlScreenSurface {
 public:
  // Told of a configure that asks for a commit, and of the compositor closing the surface.
  struct Handlers {
    std::function<void()> Configured;
    std::function<void()> Closed;
  };

  // On the layer shell where there is one, else on xdg-shell; at fractional scales where
  // `fractions` and `viewporter` are given.
  WlScreenSurface(wl_compositor* compositor, zwlr_layer_shell_v1* layers, xdg_wm_base* base,
                  wp_fractional_scale_manager_v1* fractions, wp_viewporter* viewporter,
                  const WlOutput& output, Handlers handlers);
  ~WlScreenSurface();
  WlScreenSurface(const WlScreenSurface&) = delete;
  WlScreenSurface& operator=(const WlScreenSurface&) = delete;

  void SetHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  wl_surface* Surface() const { return surface_; }
  const WlOutput& Output() const { return output_; }
  // A toplevel that the compositor shows as the active window (a layer surface always is).
  bool Active() const { return active_; }

  // Configured at least once: buffers may go on it.
  bool Ready() const { return serial_ != 0 || acked_; }
  // A configure waits for the commit that answers it.
  bool ConfigureUnanswered() const { return unanswered_; }
  // The size in buffer pixels, and the scale in 120ths.
  int PixelWidth() const { return ScaledLength(width_, scale_); }
  int PixelHeight() const { return ScaledLength(height_, scale_); }
  int Scale() const { return scale_; }
  // While the compositor has not drawn the last frame, the next one waits.
  bool FramePending() const { return frame_ != nullptr; }

  // Puts `buffer` on the surface with `damage` (buffer pixels; empty: all of it), asking for a
  // frame callback when `paced`.
  void Commit(struct wl_buffer* buffer, const std::vector<DamageBox>& damage, bool paced);
  // On the layer shell, asks for the keyboard again after the compositor gave it to a window
  // (KWin hands it to whichever window is active, whatever a layer asked for, but hands it back
  // to a layer whose keyboard terms change).
  void AskForKeyboard();

  // The listeners' way in.
  void Configure(uint32_t serial, int width, int height);
  // `states`: a bit for each xdg_toplevel state (1 << XDG_TOPLEVEL_STATE_...).
  void ProposeSize(int width, int height, uint32_t states) {
    proposedW_ = width, proposedH_ = height, proposedStates_ = states;
  }
  void ConfigureProposed(uint32_t serial);
  void Close();
  void FrameDone();

 private:
  int WantedScale() const;
  void Rescaled();

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_toplevel* toplevel_ = nullptr;
  wl_callback* frame_ = nullptr;
  std::unique_ptr<WlFractionalScale> fraction_;
  const WlOutput& output_;
  Handlers handlers_;
  uint32_t serial_ = 0;
  bool acked_ = false;
  bool unanswered_ = false;
  int width_ = 0;
  int height_ = 0;
  int scale_ = kWholeScale;
  int bufferScale_ = 1;
  bool active_ = true;
  uint32_t states_ = 0;
  uint32_t proposedStates_ = 0;
  int proposedW_ = 0;
  int proposedH_ = 0;
};
