#include "platform/wayland/screen_surface.h"

#include <wayland-client.h>

#include <algorithm>
#include <limits>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

WlScreenSurface& Of(void* data) {
  return *static_cast<WlScreenSurface*>(data);
}

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                    uint32_t height) {
  Of(data).Configure(serial, int(width), int(height));
}
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  Of(data).Close();
}
const zwlr_layer_surface_v1_listener kLayerListener{LayerConfigure, LayerClosed};

// The toplevel's configure proposes the size; the xdg surface's, which ends the batch, brings
// the serial.
void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
  uint32_t bits = 0;
  for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) {
    const uint32_t state = static_cast<const uint32_t*>(states->data)[i];
    if (state < 32)
      bits |= 1u << state;
  }
  Of(data).ProposeSize(width, height, bits);
}
void ToplevelClose(void* data, xdg_toplevel*) {
  Of(data).Close();
}
// Bound at version 1: the later events never come.
const xdg_toplevel_listener kToplevelListener{ToplevelConfigure, ToplevelClose, nullptr, nullptr};
void XdgConfigure(void* data, xdg_surface*, uint32_t serial) {
  Of(data).ConfigureProposed(serial);
}
const xdg_surface_listener kXdgSurfaceListener{XdgConfigure};

void OnFrameDone(void* data, wl_callback*, uint32_t) {
  Of(data).FrameDone();
}
const wl_callback_listener kFrameListener{OnFrameDone};

}  // namespace

WlScreenSurface::WlScreenSurface(wl_compositor* compositor, zwlr_layer_shell_v1* layers,
                                 xdg_wm_base* base, wp_fractional_scale_manager_v1* fractions,
                                 wp_viewporter* viewporter, const WlOutput& output,
                                 Handlers handlers)
    : output_(output), handlers_(std::move(handlers)) {
  surface_ = wl_compositor_create_surface(compositor);
  if (fractions && viewporter)
    fraction_ = std::make_unique<WlFractionalScale>(fractions, viewporter, surface_,
                                                    [this] { Rescaled(); });
  if (layers) {
    layer_ = zwlr_layer_shell_v1_get_layer_surface(layers, surface_, output.Handle(),
                                                   ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "quorix");
    zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
    zwlr_layer_surface_v1_set_anchor(
        layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                    ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(layer_, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
  } else {
    xdgSurface_ = xdg_wm_base_get_xdg_surface(base, surface_);
    xdg_surface_add_listener(xdgSurface_, &kXdgSurfaceListener, this);
    toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
    xdg_toplevel_add_listener(toplevel_, &kToplevelListener, this);
    xdg_toplevel_set_title(toplevel_, "frmMain");
    xdg_toplevel_set_app_id(toplevel_, "quorix");
    xdg_toplevel_set_fullscreen(toplevel_, output.Handle());
  }
  // The first commit, with no buffer, asks for the first configure.
  wl_surface_commit(surface_);
}

WlScreenSurface::~WlScreenSurface() {
  fraction_.reset();
  if (frame_)
    wl_callback_destroy(frame_);
  if (layer_)
    zwlr_layer_surface_v1_destroy(layer_);
  if (toplevel_)
    xdg_toplevel_destroy(toplevel_);
  if (xdgSurface_)
    xdg_surface_destroy(xdgSurface_);
  wl_surface_destroy(surface_);
}

int WlScreenSurface::WantedScale() const {
  if (fraction_ && fraction_->Preferred() > 0)
    return fraction_->Preferred();
  return output_.Scale() * kWholeScale;
}

void WlScreenSurface::Configure(uint32_t serial, int width, int height) {
  // Left to us: the output's own size, as anchoring to every edge would give.
  const int scale = WantedScale();
  if (width <= 0)
    width = fraction_ ? UnscaledLength(output_.PixelWidth(), scale)
                      : output_.PixelWidth() / output_.Scale();
  if (height <= 0)
    height = fraction_ ? UnscaledLength(output_.PixelHeight(), scale)
                       : output_.PixelHeight() / output_.Scale();
  if (layer_)
    zwlr_layer_surface_v1_ack_configure(layer_, serial);
  else
    xdg_surface_ack_configure(xdgSurface_, serial);
  serial_ = serial;
  const int most = MostSurfaceLength(std::max(output_.PixelWidth(), output_.PixelHeight()), scale);
  width = std::clamp(width, 1, most);
  height = std::clamp(height, 1, most);
  // The compositor may configure again and again at the same size (sway does after commits):
  // the next frame's commit answers those.
  if (acked_ && width == width_ && height == height_ && scale_ == scale)
    return;
  acked_ = true;
  width_ = width;
  height_ = height;
  scale_ = scale;
  unanswered_ = true;
  if (handlers_.Configured)
    handlers_.Configured();
}

// A new scale the compositor prefers is answered as a new size is; before the first configure
// that configure takes it.
void WlScreenSurface::Rescaled() {
  if (!acked_ || WantedScale() == scale_)
    return;
  scale_ = WantedScale();
  unanswered_ = true;
  if (handlers_.Configured)
    handlers_.Configured();
}

// xdg-shell takes an acknowledged state for ours only with the commit that follows. A configure
// that changes the state and not the size asks for no new picture, so it gets a commit of its
// own: weston 10 would otherwise go on taking us for what we were at our last commit, and when
// another window took our place it would find nothing to tell us (we would stay "activated").
void WlScreenSurface::ConfigureProposed(uint32_t serial) {
  const bool stateChanged = acked_ && proposedStates_ != states_;
  states_ = proposedStates_;
  active_ = (states_ & (1u << XDG_TOPLEVEL_STATE_ACTIVATED)) != 0;
  Configure(serial, proposedW_, proposedH_);
  if (stateChanged && !unanswered_)
    wl_surface_commit(surface_);
}

void WlScreenSurface::Close() {
  if (handlers_.Closed)
    handlers_.Closed();
}

void WlScreenSurface::AskForKeyboard() {
  if (!layer_)
    return;
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 0);
  wl_surface_commit(surface_);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, 1);
  wl_surface_commit(surface_);
}

void WlScreenSurface::FrameDone() {
  if (frame_)
    wl_callback_destroy(frame_);
  frame_ = nullptr;
}

void WlScreenSurface::Commit(wl_buffer* buffer, const std::vector<DamageBox>& damage, bool paced) {
  // At a fractional scale the buffer scale stays 1 and the viewport gives the surface its size;
  // the two go with the same commit as the buffer they fit.
  if (fraction_) {
    fraction_->SetDestination(width_, height_);
  } else if (bufferScale_ != scale_ / kWholeScale) {
    bufferScale_ = scale_ / kWholeScale;
    wl_surface_set_buffer_scale(surface_, bufferScale_);
  }
  wl_surface_attach(surface_, buffer, 0, 0);
  const bool inBufferPixels = wl_proxy_get_version(reinterpret_cast<wl_proxy*>(surface_)) >=
                              WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
  if (damage.empty() || !inBufferPixels) {
    wl_surface_damage(surface_, 0, 0, std::numeric_limits<int32_t>::max(),
                      std::numeric_limits<int32_t>::max());
  } else {
    for (const DamageBox& box : damage)
      wl_surface_damage_buffer(surface_, box.X, box.Y, box.W, box.H);
  }
  if (paced && !frame_) {
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &kFrameListener, this);
  }
  wl_surface_commit(surface_);
  unanswered_ = false;
}
