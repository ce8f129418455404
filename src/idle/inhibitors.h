#pragma once
// Whether an application holds idleness back (a video playing): asked of GNOME's session manager
// and KDE's power management, where they run; where no one keeps org.freedesktop.ScreenSaver's
// inhibitors on the session bus, they are kept here.
#include <systemd/sd-bus.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorix::idle {

class Inhibitors {
 public:
  explicit Inhibitors(sd_bus* bus);  // no bus: nothing is ever held back
  ~Inhibitors();
  Inhibitors(const Inhibitors&) = delete;
  Inhibitors& operator=(const Inhibitors&) = delete;

  bool Any();

 private:
  struct Held {
    uint32_t cookie;
    std::string owner;  // the caller's unique name: its inhibitors go when it leaves the bus
  };
  bool Asks(const char* service, const char* path, const char* interface, const char* method,
            uint32_t flags);
  static int OnInhibit(sd_bus_message* m, void* data, sd_bus_error* error);
  static int OnUnInhibit(sd_bus_message* m, void* data, sd_bus_error* error);
  static int OnOwner(sd_bus_message* m, void* data, sd_bus_error* error);

  sd_bus* bus_;
  std::vector<sd_bus_slot*> slots_;
  std::vector<Held> held_;
  uint32_t lastCookie_ = 0;
};

}  // namespace quorix::idle
