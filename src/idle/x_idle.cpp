#include "idle/x_idle.h"

#include <time.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace quorix::idle {
namespace {

int64_t NowMs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

class XIdle : public IdleSource {
 public:
  XIdle(const std::vector<uint32_t>& stages, IdleListener& listener)
      : stages_(stages), listener_(listener) {}
  ~XIdle() override {
    if (connection_)
      xcb_disconnect(connection_);
  }
  const char* Name() const override { return "the X server's idle time"; }
  int Fd() const override { return xcb_get_file_descriptor(connection_); }

  bool Start() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
      return false;
    const xcb_query_extension_reply_t* ext =
        xcb_get_extension_data(connection_, &xcb_screensaver_id);
    if (!ext || !ext->present)
      return false;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    return Read();
  }

  // The next stage when it is due; past the last one, a look each idle time for input that
  // ended no saver of ours (one that was held back, or ended by itself).
  int TimeoutMs() override {
    const int64_t since = NowMs() - readAt_;
    const int64_t wait =
        fired_ < stages_.size() ? stages_[fired_] - (idleMs_ + since) : stages_[0] - since;
    return int(std::clamp<int64_t>(wait, 0, 24 * 60 * 60 * 1000));
  }

  bool Dispatch(short) override {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      std::free(event);
    if (xcb_connection_has_error(connection_))
      return false;
    Refresh();
    return !xcb_connection_has_error(connection_);
  }

  // Input since the last stage reached brings the count below it; then the stages due now.
  void Refresh() override {
    if (!Read())
      return;
    if (fired_ > 0 && idleMs_ < stages_[fired_ - 1]) {
      fired_ = 0;
      listener_.Resumed();
    }
    while (fired_ < stages_.size() && idleMs_ >= stages_[fired_])
      listener_.Idled(fired_++);
  }

 private:
  bool Read() {
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
    if (!info)
      return false;
    idleMs_ = info->ms_since_user_input;
    readAt_ = NowMs();
    std::free(info);
    return true;
  }

  std::vector<uint32_t> stages_;
  IdleListener& listener_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  int64_t idleMs_ = 0;
  int64_t readAt_ = 0;
  size_t fired_ = 0;
};

}  // namespace

std::unique_ptr<IdleSource> MakeXIdle(const std::vector<uint32_t>& stages, IdleListener& listener) {
  auto source = std::make_unique<XIdle>(stages, listener);
  if (!source->Start())
    return nullptr;
  return source;
}

}  // namespace quorix::idle
