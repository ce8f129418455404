#include "idle/x_idle.h"

#include "idle/idle_count.h"

#include <time.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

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
      : count_(stages), listener_(listener) {}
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
    // The first reading comes from the loop, at once: this one only asks that the server answers.
    return Query().has_value();
  }

  int TimeoutMs() override { return count_.TimeoutMs(NowMs()); }

  bool Dispatch(short) override {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
      std::free(event);
    if (xcb_connection_has_error(connection_))
      return false;
    Refresh();
    return !xcb_connection_has_error(connection_);
  }

  void Refresh() override { Read(); }

 private:
  std::optional<int64_t> Query() {
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        connection_, xcb_screensaver_query_info(connection_, root_), nullptr);
    if (!info)
      return std::nullopt;
    const int64_t idleMs = info->ms_since_user_input;
    std::free(info);
    return idleMs;
  }
  void Read() {
    if (std::optional<int64_t> idleMs = Query())
      count_.Read(*idleMs, NowMs(), listener_);
  }

  IdleCount count_;
  IdleListener& listener_;
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
};

}  // namespace

std::unique_ptr<IdleSource> MakeXIdle(const std::vector<uint32_t>& stages, IdleListener& listener) {
  auto source = std::make_unique<XIdle>(stages, listener);
  if (!source->Start())
    return nullptr;
  return source;
}

}  // namespace quorix::idle
