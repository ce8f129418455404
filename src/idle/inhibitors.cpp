#include "idle/inhibitors.h"

#include <algorithm>
#include <string_view>

namespace quorix::idle {
namespace {

constexpr const char* kScreenSaver = "org.freedesktop.ScreenSaver";

}  // namespace

Inhibitors::Inhibitors(sd_bus* bus) : bus_(bus) {
  if (!bus_)
    return;
  // Only where no one else keeps them: taking the name from the desktop would hide its list.
  if (sd_bus_request_name(bus_, kScreenSaver, 0) < 0)
    return;
  static const sd_bus_vtable table[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Inhibit", "ss", "u", OnInhibit, 0),
      SD_BUS_METHOD("UnInhibit", "u", "", OnUnInhibit, 0),
      SD_BUS_VTABLE_END,
  };
  for (const char* path : {"/org/freedesktop/ScreenSaver", "/ScreenSaver"}) {
    sd_bus_slot* slot = nullptr;
    if (sd_bus_add_object_vtable(bus_, &slot, path, kScreenSaver, table, this) >= 0)
      slots_.push_back(slot);
  }
  sd_bus_slot* slot = nullptr;
  if (sd_bus_match_signal(bus_, &slot, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus", "NameOwnerChanged", OnOwner, this) >= 0)
    slots_.push_back(slot);
}

Inhibitors::~Inhibitors() {
  for (sd_bus_slot* slot : slots_)
    sd_bus_slot_unref(slot);
}

bool Inhibitors::Any() {
  if (!held_.empty())
    return true;
  if (!bus_)
    return false;
  // GNOME: the session manager's idle flag; KDE: power management's screen-settings policy,
  // which org.freedesktop.ScreenSaver's inhibitors take there.
  return Asks("org.gnome.SessionManager", "/org/gnome/SessionManager", "org.gnome.SessionManager",
              "IsInhibited", 8) ||
         Asks("org.kde.Solid.PowerManagement", "/org/kde/Solid/PowerManagement/PolicyAgent",
              "org.kde.Solid.PowerManagement.PolicyAgent", "HasInhibition", 4);
}

// A service that is not running is not started for the question.
bool Inhibitors::Asks(const char* service, const char* path, const char* interface,
                      const char* method, uint32_t flags) {
  sd_bus_message* call = nullptr;
  sd_bus_message* reply = nullptr;
  int answer = 0;
  if (sd_bus_message_new_method_call(bus_, &call, service, path, interface, method) >= 0 &&
      sd_bus_message_set_auto_start(call, 0) >= 0 && sd_bus_message_append(call, "u", flags) >= 0 &&
      sd_bus_call(bus_, call, 2 * 1000 * 1000, nullptr, &reply) >= 0 &&
      sd_bus_message_read(reply, "b", &answer) < 0)
    answer = 0;
  sd_bus_message_unref(reply);
  sd_bus_message_unref(call);
  return answer != 0;
}

int Inhibitors::OnInhibit(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<Inhibitors*>(data);
  const char *application = nullptr, *reason = nullptr;
  int r = sd_bus_message_read(m, "ss", &application, &reason);
  if (r < 0)
    return r;
  const char* sender = sd_bus_message_get_sender(m);
  uint32_t cookie = ++self->lastCookie_;
  if (cookie == 0)
    cookie = ++self->lastCookie_;
  self->held_.push_back({cookie, sender ? sender : ""});
  return sd_bus_reply_method_return(m, "u", cookie);
}

int Inhibitors::OnUnInhibit(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<Inhibitors*>(data);
  uint32_t cookie = 0;
  int r = sd_bus_message_read(m, "u", &cookie);
  if (r < 0)
    return r;
  std::erase_if(self->held_, [cookie](const Held& h) { return h.cookie == cookie; });
  return sd_bus_reply_method_return(m, "");
}

int Inhibitors::OnOwner(sd_bus_message* m, void* data, sd_bus_error*) {
  auto* self = static_cast<Inhibitors*>(data);
  const char *name = nullptr, *from = nullptr, *to = nullptr;
  if (sd_bus_message_read(m, "sss", &name, &from, &to) < 0 || !name || !to || *to)
    return 0;
  std::erase_if(self->held_, [name](const Held& h) { return h.owner == name; });
  return 0;
}

}  // namespace quorix::idle
