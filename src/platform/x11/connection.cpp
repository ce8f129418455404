#include "platform/x11/connection.h"

#include <fcntl.h>
#include <unistd.h>
#include <xcb/randr.h>

#include <algorithm>
#include <cstdlib>

const xcb_visualtype_t* FindVisual(const xcb_screen_t& screen, xcb_visualid_t id) {
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem;
       xcb_depth_next(&depths)) {
    for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
         xcb_visualtype_next(&visuals)) {
      if (visuals.data->visual_id == id)
        return visuals.data;
    }
  }
  return nullptr;
}

xcb_connection_t* ConnectToX(const char* name, int* screen, std::string& refusal) {
  refusal.clear();
  // stderr goes into a pipe for the connect's length; the reason is a few hundred bytes at most
  // (its length is one byte of the server's answer), well within what a pipe holds.
  int words[2];
  const int saved = fcntl(2, F_DUPFD_CLOEXEC, 3);
  if (saved < 0 || pipe2(words, O_CLOEXEC | O_NONBLOCK) != 0) {
    if (saved >= 0)
      close(saved);
    return xcb_connect(name, screen);
  }
  dup2(words[1], 2);
  close(words[1]);
  xcb_connection_t* xcb = xcb_connect(name, screen);
  dup2(saved, 2);
  close(saved);
  char text[1024];
  const ssize_t got = read(words[0], text, sizeof text);
  close(words[0]);
  // One line: control characters and runs of blanks become one blank.
  for (ssize_t i = 0; xcb_connection_has_error(xcb) && i < got; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c > 0x20 && c != 0x7f)
      refusal += static_cast<char>(c);
    else if (!refusal.empty() && refusal.back() != ' ')
      refusal += ' ';
  }
  if (!refusal.empty() && refusal.back() == ' ')
    refusal.pop_back();
  return xcb;
}

std::unique_ptr<XConnection> XConnection::Open(Failure& failure, bool needTrueColour,
                                               std::string* refusal) {
  failure = Failure::NoDisplay;
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name)
    return nullptr;
  int screenNumber = 0;
  std::string reason;
  xcb_connection_t* xcb = ConnectToX(name, &screenNumber, reason);
  if (xcb_connection_has_error(xcb)) {
    xcb_disconnect(xcb);
    if (refusal)
      *refusal = reason;
    return nullptr;
  }
  std::unique_ptr<XConnection> c(new XConnection(xcb));
  for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(xcb)); screens.rem;
       xcb_screen_next(&screens))
    c->screens_.push_back(screens.data);
  if (screenNumber < 0 || screenNumber >= int(c->screens_.size()))
    return nullptr;
  c->defaultScreen_ = screenNumber;
  const xcb_screen_t* screen = c->screens_[screenNumber];
  const xcb_visualtype_t* visual = FindVisual(*screen, screen->root_visual);
  if (needTrueColour &&
      (!visual || screen->root_depth < 15 || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)) {
    failure = Failure::UnsupportedDepth;
    return nullptr;
  }
  // Sent now, read when first needed: the answer comes back while the rest of start-up is asked.
  xcb_prefetch_extension_data(xcb, &xcb_randr_id);
  failure = Failure::None;
  return c;
}

XConnection::~XConnection() {
  std::free(queued_);
  xcb_disconnect(xcb_);  // answers still owed go with it
}

bool XConnection::RandrPresent() {
  if (randr_ == RandrState::Asked) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(xcb_, &xcb_randr_id);
    randrPresent_ = extension && extension->present;
    randr_ = RandrState::Known;
    if (randrPresent_) {
      versionAsked_ = xcb_randr_query_version(xcb_, 1, 5).sequence;
      randr_ = RandrState::VersionAsked;
    }
  }
  return randrPresent_;
}

uint8_t XConnection::RandrEvents() {
  if (RandrPresent() && randr_ == RandrState::VersionAsked) {
    randr_ = RandrState::Known;
    auto* version = xcb_randr_query_version_reply(xcb_, {versionAsked_}, nullptr);
    // Monitors came with 1.5.
    const bool monitors = version && (version->major_version > 1 || version->minor_version >= 5);
    std::free(version);
    if (monitors)
      randrEvents_ = xcb_get_extension_data(xcb_, &xcb_randr_id)->first_event;
  }
  return randrEvents_;
}

int XConnection::ScreenOfRoot(xcb_window_t root) const {
  for (size_t i = 0; i < screens_.size(); ++i) {
    if (screens_[i]->root == root)
      return int(i);
  }
  return -1;
}

void XConnection::AskAtoms(const std::vector<std::string>& names) {
  const auto named = [](const std::string& name) {
    return [&name](const auto& entry) { return entry.first == name; };
  };
  for (const std::string& name : names) {
    if (std::none_of(atoms_.begin(), atoms_.end(), named(name)) &&
        std::none_of(atomsAsked_.begin(), atomsAsked_.end(), named(name)))
      atomsAsked_.emplace_back(name, xcb_intern_atom(xcb_, 0, uint16_t(name.size()), name.c_str()));
  }
}

void XConnection::InternAtoms(const std::vector<std::string>& names) {
  AskAtoms(names);
  // Every answer still owed, those asked before included: none of them costs another wait.
  for (auto& [name, cookie] : atomsAsked_) {
    auto* reply = xcb_intern_atom_reply(xcb_, cookie, nullptr);
    atoms_.emplace_back(name, reply ? reply->atom : XCB_NONE);
    std::free(reply);
  }
  atomsAsked_.clear();
}

xcb_atom_t XConnection::Atom(const std::string& name) {
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [known, atom] : atoms_) {
      if (known == name)
        return atom;
    }
    InternAtoms({name});
  }
  return XCB_NONE;
}

bool XConnection::QueuedOrBroken() {
  if (!queued_)
    queued_ = xcb_poll_for_queued_event(xcb_);
  return queued_ != nullptr || Broken();
}

void XConnection::Dispatch(bool readable) {
  for (;;) {
    xcb_generic_event_t* event = queued_;
    queued_ = nullptr;
    if (!event)
      event = readable ? xcb_poll_for_event(xcb_) : xcb_poll_for_queued_event(xcb_);
    if (!event)
      break;
    if (handler_)
      handler_(*event);
    std::free(event);
  }
}
