// The saver's connection to the Wayland compositor: the globals it needs (compositor, shared
// memory, the shells, every seat and output, fractional scales where offered), and the pieces of
// the one sleep a frame.
//
// - Pending(): events already queued (dispatch them first); otherwise the read is prepared and
//   what we wrote is flushed, so the sleep may begin.
// - WaitsToWrite(): the socket was full at the last flush; the sleep waits for room as well.
// - Dispatch(readable): reads the socket where the sleep found it readable, then runs the
//   handlers of what has arrived.
// A connection the compositor closed, or a protocol error, makes it Broken(); nothing is sent
// from then on.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/wayland/output.h"
#include "platform/wayland/seat.h"

struct wl_compositor;
struct wl_display;
struct wl_registry;
struct wl_seat;
struct wl_shm;
struct wp_fractional_scale_manager_v1;
struct wp_viewporter;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;

class WlConnection {
 public:
  // Null where no compositor answers, or it lacks what a picture needs (a compositor, shared
  // memory, one of the shells); `why` then says so in a few words.
  static std::unique_ptr<WlConnection> Open(const char** why);
  ~WlConnection();

  wl_display* Display() const { return display_; }
  wl_compositor* Compositor() const { return compositor_; }
  wl_shm* Shm() const { return shm_; }
  zwlr_layer_shell_v1* LayerShell() const { return layerShell_; }
  xdg_wm_base* WmBase() const { return wmBase_; }
  // Both null unless the compositor offers both: a fractional scale is of no use without a
  // viewport to show the buffers at the surface's size.
  wp_fractional_scale_manager_v1* FractionalScales() const {
    return viewporter_ ? fractionalScales_ : nullptr;
  }
  wp_viewporter* Viewporter() const { return fractionalScales_ ? viewporter_ : nullptr; }
  // Outputs in the order the compositor announced them, complete ones and others.
  const std::vector<std::unique_ptr<WlOutput>>& Outputs() const { return outputs_; }
  // Input from every seat, those to come included: keys and clicks to `input` (which outlives
  // the connection or is set to null before it goes), positions on our surfaces to `mover`.
  void SetInput(const SaverInput* input, WlSeat::Mover mover);
  const std::vector<std::unique_ptr<WlSeat>>& Seats() const { return seats_; }

  // Told when an output comes, goes or changes.
  void SetOnChange(std::function<void()> handler) { onChange_ = std::move(handler); }

  // Leaves out the layer shell, as on a compositor that has none.
  void ForgetLayerShell();

  bool Broken() const;
  int Descriptor() const;
  bool Pending();
  bool WaitsToWrite() const { return socketFull_; }
  void Dispatch(bool readable);
  // Sends everything and waits for the compositor's answer to it all; false once broken.
  bool Roundtrip();
  // Sends what is queued, as far as the socket takes it.
  void Flush();

  // The listeners' way in.
  void Global(wl_registry* registry, uint32_t name, const char* interface, uint32_t version);
  void GlobalRemoved(uint32_t name);

 private:
  WlConnection() = default;
  void Changed();

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  xdg_wm_base* wmBase_ = nullptr;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  std::vector<std::unique_ptr<WlOutput>> outputs_;
  std::vector<std::unique_ptr<WlSeat>> seats_;
  const SaverInput* input_ = nullptr;
  WlSeat::Mover mover_;
  std::function<void()> onChange_;
  bool reading_ = false;     // a read is prepared, for the sleep's poll
  bool socketFull_ = false;  // the last flush found no room
};
