#include "platform/wayland/connection.h"

#include <poll.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/core/compositor_socket.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

WlConnection& Of(void* data) {
  return *static_cast<WlConnection*>(data);
}

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  Of(data).Global(registry, name, interface, version);
}
void OnGlobalRemoved(void* data, wl_registry*, uint32_t name) {
  Of(data).GlobalRemoved(name);
}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemoved};

void Ping(void*, xdg_wm_base* base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener{Ping};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface& interface, uint32_t offered,
        uint32_t wanted) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// How long a connect waits for a compositor that does not take it.
constexpr int kConnectMs = 3000;

// libwayland's own complaints (a protocol error, a lost connection) would be lines of their own
// on stderr; the run ends quietly instead, as on X.
void Quiet(const char*, va_list) {}

}  // namespace

std::unique_ptr<WlConnection> WlConnection::Open(const char** why) {
  wl_log_set_handler_client(Quiet);
  std::unique_ptr<WlConnection> c(new WlConnection);
  // A socket handed over by the host is the library's to take; a named one is connected with a
  // bound on the wait, as at start-up.
  const char* handed = std::getenv("WAYLAND_SOCKET");
  if (handed && *handed) {
    c->display_ = wl_display_connect(nullptr);
  } else if (const int fd = ConnectCompositor(kConnectMs); fd >= 0) {
    c->display_ = wl_display_connect_to_fd(fd);  // closes fd where it fails
  }
  if (!c->display_) {
    *why = "no Wayland compositor answers";
    return nullptr;
  }
  c->registry_ = wl_display_get_registry(c->display_);
  wl_registry_add_listener(c->registry_, &kRegistryListener, c.get());
  // The globals, then what the outputs and their xdg-outputs say of themselves.
  if (!c->Roundtrip() || !c->Roundtrip()) {
    *why = "the Wayland compositor closed the connection";
    return nullptr;
  }
  if (!c->compositor_ || !c->shm_) {
    *why = "the Wayland compositor offers no shared-memory surfaces";
    return nullptr;
  }
  if (!c->layerShell_ && !c->wmBase_) {
    *why = "the Wayland compositor offers no shell for a full-screen surface";
    return nullptr;
  }
  return c;
}

WlConnection::~WlConnection() {
  if (!display_)
    return;
  outputs_.clear();
  seats_.clear();
  if (xdgOutputs_)
    zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (fractionalScales_)
    wp_fractional_scale_manager_v1_destroy(fractionalScales_);
  if (viewporter_)
    wp_viewporter_destroy(viewporter_);
  if (layerShell_)
    zwlr_layer_shell_v1_destroy(layerShell_);
  if (wmBase_)
    xdg_wm_base_destroy(wmBase_);
  if (shm_)
    wl_shm_destroy(shm_);
  if (compositor_)
    wl_compositor_destroy(compositor_);
  if (registry_)
    wl_registry_destroy(registry_);
  if (reading_)
    wl_display_cancel_read(display_);
  wl_display_flush(display_);
  wl_display_disconnect(display_);
}

void WlConnection::Global(wl_registry* registry, uint32_t name, const char* interface,
                          uint32_t version) {
  if (std::strcmp(interface, wl_compositor_interface.name) == 0 && !compositor_) {
    compositor_ = Bind<wl_compositor>(registry, name, wl_compositor_interface, version, 4);
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0 && !shm_) {
    shm_ = Bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0 && !layerShell_) {
    layerShell_ =
        Bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version, 2);
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0 && !wmBase_) {
    wmBase_ = Bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, 1);
    xdg_wm_base_add_listener(wmBase_, &kWmBaseListener, this);
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && !xdgOutputs_) {
    xdgOutputs_ =
        Bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version, 3);
    for (auto& output : outputs_)
      output->Describe(xdgOutputs_);
  } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0 &&
             !fractionalScales_) {
    fractionalScales_ = Bind<wp_fractional_scale_manager_v1>(
        registry, name, wp_fractional_scale_manager_v1_interface, version, 1);
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0 && !viewporter_) {
    viewporter_ = Bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto* output = Bind<wl_output>(registry, name, wl_output_interface, version, 4);
    outputs_.push_back(std::make_unique<WlOutput>(output, name, [this] { Changed(); }));
    outputs_.back()->Describe(xdgOutputs_);
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0) {
    seats_.push_back(
        std::make_unique<WlSeat>(Bind<wl_seat>(registry, name, wl_seat_interface, version, 5)));
    seats_.back()->SetInput(input_, &mover_);
  }
}

void WlConnection::GlobalRemoved(uint32_t name) {
  const auto gone = std::find_if(outputs_.begin(), outputs_.end(), [name](const auto& output) {
    return output->GlobalName() == name;
  });
  if (gone != outputs_.end()) {
    // Those who use it are told first, and let go of what they made on it.
    auto output = std::move(*gone);
    outputs_.erase(gone);
    Changed();
    return;
  }
  // A seat that goes leaves its devices to be let go of by their own events.
}

void WlConnection::SetInput(const SaverInput* input, WlSeat::Mover mover) {
  input_ = input;
  mover_ = std::move(mover);
  for (auto& seat : seats_)
    seat->SetInput(input_, &mover_);
}

void WlConnection::ForgetLayerShell() {
  if (layerShell_)
    zwlr_layer_shell_v1_destroy(layerShell_);
  layerShell_ = nullptr;
}

void WlConnection::Changed() {
  if (onChange_)
    onChange_();
}

bool WlConnection::Broken() const {
  return wl_display_get_error(display_) != 0;
}

int WlConnection::Descriptor() const {
  return wl_display_get_fd(display_);
}

bool WlConnection::Pending() {
  if (Broken())
    return false;
  if (!reading_) {
    if (wl_display_prepare_read(display_) != 0)
      return true;
    reading_ = true;
  }
  Flush();
  return false;
}

void WlConnection::Flush() {
  // A full socket is waited out in the sleep (POLLOUT); what did not go stays queued.
  socketFull_ = wl_display_flush(display_) < 0 && errno == EAGAIN;
}

void WlConnection::Dispatch(bool readable) {
  if (Broken())
    return;
  if (!reading_) {
    // Not from a sleep. Where the socket may hold something (nothing has polled it yet), what
    // has come is taken without waiting; otherwise only what was read already is handled, and
    // the frame's sleep sees what comes meanwhile.
    if (readable && wl_display_prepare_read(display_) == 0) {
      pollfd fd{Descriptor(), POLLIN, 0};
      if (poll(&fd, 1, 0) > 0)
        wl_display_read_events(display_);
      else
        wl_display_cancel_read(display_);
    }
  } else {
    reading_ = false;
    if (readable)
      wl_display_read_events(display_);
    else
      wl_display_cancel_read(display_);
  }
  wl_display_dispatch_pending(display_);
  if (socketFull_)
    Flush();
}

bool WlConnection::Roundtrip() {
  if (reading_) {
    wl_display_cancel_read(display_);
    reading_ = false;
  }
  return wl_display_roundtrip(display_) >= 0;
}
