#include "platform/wayland/output.h"

#include <wayland-client.h>

#include "xdg-output-unstable-v1-client-protocol.h"

namespace {

WlOutput& Of(void* data) {
  return *static_cast<WlOutput*>(data);
}

void Geometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
              const char*, int32_t) {
  // xdg-output's place is the layout's own; wl_output's is the compositor's best guess.
  if (!Of(data).HasLogicalPosition())
    Of(data).Geometry(x, y);
}
void Mode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  if (flags & WL_OUTPUT_MODE_CURRENT)
    Of(data).Mode(width, height);
}
void Done(void* data, wl_output*) {
  Of(data).Finish();
}
void Scale(void* data, wl_output*, int32_t factor) {
  Of(data).SetScale(factor);
}
void Name(void* data, wl_output*, const char* name) {
  Of(data).SetName(name);
}
void Description(void*, wl_output*, const char*) {}
const wl_output_listener kOutputListener{Geometry, Mode, Done, Scale, Name, Description};

void XdgPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  Of(data).LogicalPosition(x, y);
}
void XdgSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
// Before version 3 xdg-output's own `done` closes its batch (weston 10 sends it after
// wl_output's): without it the place it gave would count as a change that never ends.
void XdgDone(void* data, zxdg_output_v1*) {
  Of(data).Finish();
}
void XdgName(void* data, zxdg_output_v1*, const char* name) {
  Of(data).SetName(name);
}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}
const zxdg_output_v1_listener kXdgOutputListener{XdgPosition, XdgSize, XdgDone, XdgName,
                                                 XdgDescription};

}  // namespace

WlOutput::WlOutput(wl_output* output, uint32_t name, std::function<void()> changed)
    : output_(output), global_(name), changed_(std::move(changed)) {
  wl_output_add_listener(output_, &kOutputListener, this);
}

WlOutput::~WlOutput() {
  if (xdgOutput_)
    zxdg_output_v1_destroy(xdgOutput_);
  if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(output_)) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
    wl_output_release(output_);
  else
    wl_output_destroy(output_);
}

void WlOutput::Describe(zxdg_output_manager_v1* manager) {
  if (xdgOutput_ || !manager)
    return;
  xdgOutput_ = zxdg_output_manager_v1_get_xdg_output(manager, output_);
  zxdg_output_v1_add_listener(xdgOutput_, &kXdgOutputListener, this);
}

// From version 3 on xdg-output's own `done` is deprecated: wl_output's covers both. Earlier
// ones may end a batch twice, which changes nothing.
void WlOutput::Finish() {
  done_ = true;
  changing_ = false;
  if (changed_)
    changed_();
}
