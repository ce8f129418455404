#include "idle/mutter_idle.h"

namespace quorix::idle {
namespace {

constexpr const char* kService = "org.gnome.Mutter.IdleMonitor";
constexpr const char* kPath = "/org/gnome/Mutter/IdleMonitor/Core";
constexpr const char* kInterface = "org.gnome.Mutter.IdleMonitor";

class MutterIdle : public IdleSource {
 public:
  MutterIdle(sd_bus* bus, IdleListener& listener) : bus_(bus), listener_(listener) {}
  ~MutterIdle() override {
    sd_bus_slot_unref(fired_);
    sd_bus_slot_unref(owner_);
  }
  const char* Name() const override { return "GNOME's idle monitor"; }

  bool Start(const std::vector<uint32_t>& stages) {
    if (sd_bus_match_signal(bus_, &fired_, kService, kPath, kInterface, "WatchFired", OnFired,
                            this) < 0 ||
        sd_bus_match_signal(bus_, &owner_, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                            "org.freedesktop.DBus", "NameOwnerChanged", OnOwner, this) < 0)
      return false;
    for (uint32_t ms : stages) {
      const uint64_t interval = ms;
      uint32_t id = AddWatch(&interval);
      if (id == 0)
        return false;
      idleWatches_.push_back(id);
    }
    return true;
  }

  bool Dispatch(short) override { return !gone_; }

 private:
  // A watch's id, 0 when the call failed: AddIdleWatch(ms), or AddUserActiveWatch without ms.
  uint32_t AddWatch(const uint64_t* ms) {
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int r = ms ? sd_bus_call_method(bus_, kService, kPath, kInterface, "AddIdleWatch", &error,
                                    &reply, "t", *ms)
               : sd_bus_call_method(bus_, kService, kPath, kInterface, "AddUserActiveWatch", &error,
                                    &reply, "");
    uint32_t id = 0;
    if (r < 0 || sd_bus_message_read(reply, "u", &id) < 0)
      id = 0;
    sd_bus_message_unref(reply);
    sd_bus_error_free(&error);
    return id;
  }

  static int OnFired(sd_bus_message* m, void* data, sd_bus_error*) {
    auto* self = static_cast<MutterIdle*>(data);
    uint32_t id = 0;
    if (sd_bus_message_read(m, "u", &id) < 0)
      return 0;
    if (id != 0 && id == self->activeWatch_) {
      // A user-active watch fires once and is gone.
      self->activeWatch_ = 0;
      self->listener_.Resumed();
      return 0;
    }
    for (size_t stage = 0; stage < self->idleWatches_.size(); ++stage) {
      if (self->idleWatches_[stage] != id)
        continue;
      if (self->activeWatch_ == 0)
        self->activeWatch_ = self->AddWatch(nullptr);
      self->listener_.Idled(stage);
    }
    return 0;
  }

  static int OnOwner(sd_bus_message* m, void* data, sd_bus_error*) {
    const char *name = nullptr, *from = nullptr, *to = nullptr;
    if (sd_bus_message_read(m, "sss", &name, &from, &to) >= 0 && name &&
        std::string_view(name) == kService && to && *to == '\0')
      static_cast<MutterIdle*>(data)->gone_ = true;
    return 0;
  }

  sd_bus* bus_;
  IdleListener& listener_;
  sd_bus_slot* fired_ = nullptr;
  sd_bus_slot* owner_ = nullptr;
  std::vector<uint32_t> idleWatches_;
  uint32_t activeWatch_ = 0;
  bool gone_ = false;
};

}  // namespace

std::unique_ptr<IdleSource> MakeMutterIdle(sd_bus* bus, const std::vector<uint32_t>& stages,
                                           IdleListener& listener) {
  if (!bus)
    return nullptr;
  auto source = std::make_unique<MutterIdle>(bus, listener);
  if (!source->Start(stages))
    return nullptr;
  return source;
}

}  // namespace quorix::idle
