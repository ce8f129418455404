#include "idle/ext_idle.h"

#include <poll.h>
#include <wayland-client.h>

#include <cstring>

#include "ext-idle-notify-v1-client-protocol.h"
#include "idle-client-protocol.h"

namespace quorix::idle {
namespace {

class ExtIdle : public IdleSource {
 public:
  explicit ExtIdle(IdleListener& listener) : listener_(listener) {}
  ~ExtIdle() override {
    for (auto* n : notifications_)
      ext_idle_notification_v1_destroy(n);
    for (auto* t : timeouts_)
      org_kde_kwin_idle_timeout_release(t);
    if (notifier_)
      ext_idle_notifier_v1_destroy(notifier_);
    if (kdeIdle_)
      org_kde_kwin_idle_destroy(kdeIdle_);
    if (seat_)
      wl_seat_destroy(seat_);
    if (registry_)
      wl_registry_destroy(registry_);
    if (display_)
      wl_display_disconnect(display_);
  }
  const char* Name() const override { return "the compositor's idle protocol"; }
  int Fd() const override { return wl_display_get_fd(display_); }

  bool Start(const std::vector<uint32_t>& stages) {
    display_ = wl_display_connect(nullptr);
    if (!display_)
      return false;
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistry, this);
    if (wl_display_roundtrip(display_) < 0 || !(notifier_ || kdeIdle_) || !seat_)
      return false;
    for (size_t stage = 0; stage < stages.size(); ++stage) {
      if (notifier_) {
        auto* n = ext_idle_notifier_v1_get_idle_notification(notifier_, stages[stage], seat_);
        ext_idle_notification_v1_add_listener(n, &kNotification, this);
        notifications_.push_back(n);
      } else {
        auto* t = org_kde_kwin_idle_get_idle_timeout(kdeIdle_, seat_, stages[stage]);
        org_kde_kwin_idle_timeout_add_listener(t, &kTimeout, this);
        timeouts_.push_back(t);
      }
    }
    return wl_display_roundtrip(display_) >= 0;
  }

  void BeforePoll() override {
    while (wl_display_prepare_read(display_) != 0)
      wl_display_dispatch_pending(display_);
    wl_display_flush(display_);
    reading_ = true;
  }

  bool Dispatch(short revents) override {
    if (reading_) {
      reading_ = false;
      if (revents & POLLIN) {
        if (wl_display_read_events(display_) < 0)
          return false;
      } else {
        wl_display_cancel_read(display_);
      }
    }
    if (revents & (POLLERR | POLLHUP) && !(revents & POLLIN))
      return false;
    return wl_display_dispatch_pending(display_) >= 0;
  }

 private:
  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t) {
    auto* self = static_cast<ExtIdle*>(data);
    if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !self->notifier_)
      self->notifier_ = static_cast<ext_idle_notifier_v1*>(
          wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !self->kdeIdle_)
      self->kdeIdle_ = static_cast<org_kde_kwin_idle*>(
          wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !self->seat_)
      self->seat_ = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}
  static constexpr wl_registry_listener kRegistry = {Global, GlobalRemove};

  static void Idled(void* data, ext_idle_notification_v1* n) {
    auto* self = static_cast<ExtIdle*>(data);
    for (size_t stage = 0; stage < self->notifications_.size(); ++stage)
      if (self->notifications_[stage] == n)
        self->listener_.Idled(stage);
  }
  // Each stage's notification says so; the first one is enough.
  static void Resumed(void* data, ext_idle_notification_v1* n) {
    auto* self = static_cast<ExtIdle*>(data);
    if (n == self->notifications_.front())
      self->listener_.Resumed();
  }
  static constexpr ext_idle_notification_v1_listener kNotification = {Idled, Resumed};

  // KDE's older protocol, the same in other words.
  static void TimeoutIdle(void* data, org_kde_kwin_idle_timeout* t) {
    auto* self = static_cast<ExtIdle*>(data);
    for (size_t stage = 0; stage < self->timeouts_.size(); ++stage)
      if (self->timeouts_[stage] == t)
        self->listener_.Idled(stage);
  }
  static void TimeoutResumed(void* data, org_kde_kwin_idle_timeout* t) {
    auto* self = static_cast<ExtIdle*>(data);
    if (t == self->timeouts_.front())
      self->listener_.Resumed();
  }
  static constexpr org_kde_kwin_idle_timeout_listener kTimeout = {TimeoutIdle, TimeoutResumed};

  IdleListener& listener_;
  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_seat* seat_ = nullptr;
  ext_idle_notifier_v1* notifier_ = nullptr;
  org_kde_kwin_idle* kdeIdle_ = nullptr;
  std::vector<ext_idle_notification_v1*> notifications_;
  std::vector<org_kde_kwin_idle_timeout*> timeouts_;
  bool reading_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> MakeExtIdle(const std::vector<uint32_t>& stages,
                                        IdleListener& listener) {
  auto source = std::make_unique<ExtIdle>(listener);
  if (!source->Start(stages))
    return nullptr;
  return source;
}

}  // namespace quorix::idle
