#include "platform/wayland/fractional_scale.h"

#include <wayland-client.h>

#include <cstdint>
#include <limits>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace {

// Rounded half away from zero, for the positive lengths a surface has; clamped to what a size
// can be.
int Divided(int64_t numerator, int64_t denominator) {
  if (numerator <= 0 || denominator <= 0)
    return 1;
  const int64_t rounded = (numerator + denominator / 2) / denominator;
  if (rounded < 1)
    return 1;
  return rounded > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                       : int(rounded);
}

void OnPreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  static_cast<WlFractionalScale*>(data)->Prefer(scale);
}
const wp_fractional_scale_v1_listener kScaleListener{OnPreferredScale};

}  // namespace

int OutputScale(int32_t said) {
  return said >= 1 && said <= kMostScale ? int(said) : 1;
}

int PreferredScale(uint32_t said) {
  return said <= uint32_t(kMostScale * kWholeScale) ? int(said) : 0;
}

int ScaledLength(int length, int scale) {
  return Divided(int64_t(length) * scale, kWholeScale);
}

int UnscaledLength(int pixels, int scale) {
  return Divided(int64_t(pixels) * kWholeScale, scale);
}

int MostSurfaceLength(int longest, int scale) {
  if (longest <= 0)
    return std::numeric_limits<int32_t>::max();
  const int length = UnscaledLength(longest, scale);
  return length < std::numeric_limits<int32_t>::max() ? length + 1 : length;
}

WlFractionalScale::WlFractionalScale(wp_fractional_scale_manager_v1* manager,
                                     wp_viewporter* viewporter, wl_surface* surface,
                                     std::function<void()> changed)
    : scale_(wp_fractional_scale_manager_v1_get_fractional_scale(manager, surface)),
      viewport_(wp_viewporter_get_viewport(viewporter, surface)),
      changed_(std::move(changed)) {
  wp_fractional_scale_v1_add_listener(scale_, &kScaleListener, this);
}

WlFractionalScale::~WlFractionalScale() {
  wp_fractional_scale_v1_destroy(scale_);
  wp_viewport_destroy(viewport_);
}

void WlFractionalScale::SetDestination(int width, int height) {
  if (width == width_ && height == height_)
    return;
  width_ = width;
  height_ = height;
  wp_viewport_set_destination(viewport_, width, height);
}

void WlFractionalScale::Prefer(uint32_t scale) {
  const int preferred = PreferredScale(scale);
  if (preferred == preferred_)
    return;
  preferred_ = preferred;
  if (changed_)
    changed_();
}
