#include "idle/gnome_delay.h"

namespace quorix::idle {

std::optional<uint32_t> GnomeIdleDelay(sd_bus* bus) {
  if (!bus)
    return std::nullopt;
  sd_bus_message* reply = nullptr;
  std::optional<uint32_t> seconds;
  if (sd_bus_call_method(bus, "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                         "org.freedesktop.portal.Settings", "Read", nullptr, &reply, "ss",
                         "org.gnome.desktop.session", "idle-delay") >= 0) {
    // The value comes in a variant, which older portals wrap in one more.
    const char* contents = nullptr;
    uint32_t value = 0;
    bool ok = sd_bus_message_peek_type(reply, nullptr, &contents) >= 0 && contents &&
              sd_bus_message_enter_container(reply, 'v', contents) >= 0;
    if (ok && contents[0] == 'v') {
      ok = sd_bus_message_peek_type(reply, nullptr, &contents) >= 0 && contents &&
           sd_bus_message_enter_container(reply, 'v', contents) >= 0;
    }
    if (ok && contents[0] == 'u' && sd_bus_message_read(reply, "u", &value) >= 0)
      seconds = value;
  }
  sd_bus_message_unref(reply);
  return seconds;
}

}  // namespace quorix::idle
