// A surface's fractional scale, where the compositor offers one together with viewports: the
// compositor says the scale it would like, in 120ths, and the buffers are drawn at that many
// device pixels per surface pixel, kept at buffer scale 1 and shown through a viewport of the
// surface's own size, so that the compositor puts them on the screen pixel for pixel.
#pragma once

#include <cstdint>
#include <functional>

struct wl_surface;
struct wp_fractional_scale_manager_v1;
struct wp_fractional_scale_v1;
struct wp_viewport;
struct wp_viewporter;

// Scales in 120ths: 120 is 1, 180 is 1.5.
constexpr int kWholeScale = 120;

// No display is drawn at more than this many device pixels per surface pixel; a larger scale is
// the compositor's fault, and would overflow the sizes worked out from it.
constexpr int kMostScale = 16;
// An output's whole scale as the compositor says it: one below 1 or above kMostScale is 1.
int OutputScale(int32_t said);
// A surface's preferred fractional scale, in 120ths, as the compositor says it: 0 (none said)
// for 0 or one above kMostScale.
int PreferredScale(uint32_t said);

// A length in surface pixels at `scale`, in device pixels, rounded half away from zero as the
// compositor rounds the surface it shows; never below 1.
int ScaledLength(int length, int scale);
// Device pixels in surface pixels at `scale`, rounded the same way, for a size the compositor
// leaves to us; never below 1.
int UnscaledLength(int pixels, int scale);
// The longest side a surface over an output whose longer side is `longest` device pixels can
// have at `scale` (the longer side, so that a turned output fits too), with a pixel to spare for
// the compositor's rounding: a larger size configured is cut back to it, so the buffers are never
// more than the output's own size. No limit while the output has not told its size.
int MostSurfaceLength(int longest, int scale);

class WlFractionalScale {
 public:
  // `changed` is told each scale the compositor prefers that differs from the last.
  WlFractionalScale(wp_fractional_scale_manager_v1* manager, wp_viewporter* viewporter,
                    wl_surface* surface, std::function<void()> changed);
  ~WlFractionalScale();
  WlFractionalScale(const WlFractionalScale&) = delete;
  WlFractionalScale& operator=(const WlFractionalScale&) = delete;

  // 0 until the compositor has said.
  int Preferred() const { return preferred_; }
  // The surface's size for the next commit, sent only when it changes.
  void SetDestination(int width, int height);

  // The listener's way in.
  void Prefer(uint32_t scale);

 private:
  wp_fractional_scale_v1* scale_;
  wp_viewport* viewport_;
  std::function<void()> changed_;
  int preferred_ = 0;
  int width_ = 0;
  int height_ = 0;
};
