// The saver's connection to the X server: opened once, at start, on $DISPLAY.
//
// - Open() connects and, when asked to, checks that the default X screen draws in true colour of
//   15 bits or more; otherwise nothing, and why.
// - Events go to one handler. Dispatch(readable) hands over every event already read off the
//   socket, and reads the socket first only when `readable` (the loop's poll said so), so a
//   frame without events costs no failed read.
// - A connection that breaks (the server ends, a protocol error of the library's) leaves Broken()
//   true; nothing from the library is printed.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// xcb_connect(name, screen), without the library's own words: where the server refuses the
// connection (a wrong cookie, no room for another client), the library writes the server's
// reason straight to stderr; here it becomes `refusal`, on one line. `refusal` stays empty for
// every other failure (no server, a bad name).
xcb_connection_t* ConnectToX(const char* name, int* screen, std::string& refusal);

// The visual `id` of `screen` (its root window's: screen.root_visual), or null.
const xcb_visualtype_t* FindVisual(const xcb_screen_t& screen, xcb_visualid_t id);

class XConnection {
 public:
  enum class Failure { None, NoDisplay, UnsupportedDepth };

  // `refusal`, where given: the server's reason when it refused the connection (ConnectToX).
  static std::unique_ptr<XConnection> Open(Failure& failure, bool needTrueColour = true,
                                           std::string* refusal = nullptr);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  xcb_connection_t* Raw() const { return xcb_; }
  // Every X screen of the display, and the number of the default one.
  const std::vector<xcb_screen_t*>& Screens() const { return screens_; }
  int DefaultScreen() const { return defaultScreen_; }
  // The index of the screen whose root this is, or -1.
  int ScreenOfRoot(xcb_window_t root) const;

  // Interned on first use (one round trip, unless asked for before), then remembered.
  xcb_atom_t Atom(const std::string& name);
  // Asks for many at once: one round trip for all.
  void InternAtoms(const std::vector<std::string>& names);
  // Asks for them without waiting: the answers come in with the next one waited for, and Atom()
  // takes them.
  void AskAtoms(const std::vector<std::string>& names);

  // Start-up asks RandR's presence and version without waiting; these wait for the answers.
  // RandrPresent() waits only for the extension's presence (and asks its version), so requests
  // of the extension can go out before its version is known. RandrEvents(): RandR's first event
  // code, or 0 when the server has no RandR 1.5.
  bool RandrPresent();
  uint8_t RandrEvents();

  int Descriptor() const { return xcb_get_file_descriptor(xcb_); }
  // True when the loop's sleep must not wait on the descriptor: events were already read off
  // the socket (a poll would not show them), or the connection has broken (nothing more comes).
  bool QueuedOrBroken();
  void Dispatch(bool readable);
  void SetHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    handler_ = std::move(handler);
  }
  bool Broken() const { return xcb_connection_has_error(xcb_) != 0; }
  void Flush() { xcb_flush(xcb_); }

 private:
  explicit XConnection(xcb_connection_t* xcb) : xcb_(xcb) {}

  xcb_connection_t* xcb_;
  std::vector<xcb_screen_t*> screens_;
  int defaultScreen_ = 0;
  enum class RandrState { Asked, VersionAsked, Known };
  RandrState randr_ = RandrState::Asked;
  bool randrPresent_ = false;
  unsigned int versionAsked_ = 0;  // the version request's sequence number
  uint8_t randrEvents_ = 0;
  std::vector<std::pair<std::string, xcb_atom_t>> atoms_;
  std::vector<std::pair<std::string, xcb_intern_atom_cookie_t>> atomsAsked_;
  xcb_generic_event_t* queued_ = nullptr;  // read off the socket, not yet handled
  std::function<void(const xcb_generic_event_t&)> handler_;
};
