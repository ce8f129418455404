// Which display the program chooses, and whether it is there, before the toolkit is loaded.
#include "startup/display_check.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A compositor's socket that answers a round trip (wl_display.sync) on each connection, and
// nothing else.
class FakeCompositor {
 public:
  // The socket is bound and listening before the thread starts, so a client may connect as soon as
  // the constructor returns; until accept runs, the connection waits in the queue.
  explicit FakeCompositor(const std::string& path) {
    fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(fd_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  // The order matters: the thread must be out of accept before it can be joined, and the
  // descriptor is closed last so that its number cannot be reused while the thread still works
  // with it.
  ~FakeCompositor() {
    shutdown(fd_, SHUT_RDWR);  // ends the accept
    thread_.join();
    close(fd_);
  }

 private:
  void Serve() {
    // The close stands in the loop's step, so a client turned away by continue is closed as well.
    for (int client; (client = accept(fd_, nullptr, nullptr)) >= 0; close(client)) {
      uint32_t request[3];
      // A sync request is three 32-bit words: object 1, the display; the size 12 in the upper half
      // of the second word with request number 0 in the lower; and the id for the callback.
      // MSG_WAITALL waits for all 12 bytes even if they arrive in pieces.
      if (recv(client, request, sizeof request, MSG_WAITALL) != sizeof request || request[0] != 1 ||
          request[1] != 12u << 16)
        continue;
      // The answer goes to the callback id the client sent, as its event 0, again 12 bytes long.
      const uint32_t done[3] = {request[2], 12u << 16, 1};
      // MSG_NOSIGNAL keeps a client that has already gone from ending the whole test program with
      // SIGPIPE.
      send(client, done, sizeof done, MSG_NOSIGNAL);
    }
  }

  int fd_ = -1;
  std::thread thread_;
};

// A private runtime folder, and the display variables put back after.
class DisplayCheck : public testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder.
    runtime_ = fs::temp_directory_path() / ("quorix-display-" + std::to_string(getpid()));
    fs::remove_all(runtime_);
    fs::create_directories(runtime_);
    chmod(runtime_.c_str(), 0700);
    for (const char* name : {"XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
      const char* value = std::getenv(name);
      // An unset variable is stored as nullopt and not as an empty string, so that TearDown can
      // unset it again.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_)
      value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    fs::remove_all(runtime_);
  }
  std::string Path(const std::string& name) const { return (runtime_ / name).string(); }

 private:
  fs::path runtime_;
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST_F(DisplayCheck, ChosenBeforeTheToolkit) {
  // No X server here: a DISPLAY that names nothing stands for every X display we cannot open.
  FakeCompositor compositor(Path("wayland-7"));
  // The fake compositor listens on wayland-7 only, so wayland-8 stands for a name nobody serves.
  // NeedsX is expected only where Wayland answers but X is required; if neither is there, the
  // result is NoDisplay. The offscreen platform needs no display at all.
  struct Case {
    const char* platform;  // nullptr: unset
    const char* display;
    const char* wayland;
    bool needsX;
    DisplayProblem expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, false, DisplayProblem::NoDisplay},
      {nullptr, ":65000", nullptr, false, DisplayProblem::NoDisplay},
      {"xcb", nullptr, nullptr, true, DisplayProblem::NoDisplay},
      {nullptr, nullptr, "wayland-7", false, DisplayProblem::Usable},
      {nullptr, ":65000", "wayland-7", false, DisplayProblem::Usable},
      {"wayland", nullptr, "wayland-7", false, DisplayProblem::Usable},
      {"xcb", nullptr, "wayland-7", false, DisplayProblem::NoDisplay},    // told to use X
      {nullptr, nullptr, "wayland-8", false, DisplayProblem::NoDisplay},  // nobody answers
      {"wayland", nullptr, "wayland-8", false, DisplayProblem::NoDisplay},
      {nullptr, nullptr, "wayland-7", true, DisplayProblem::NeedsX},
      {nullptr, nullptr, "wayland-8", true, DisplayProblem::NoDisplay},
      {"offscreen", nullptr, nullptr, false, DisplayProblem::Usable},
  };
  auto put = [](const char* name, const char* value) {
    value ? setenv(name, value, 1) : unsetenv(name);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << (c.platform ? c.platform : "-") << " " << (c.display ? c.display : "-") << " "
                 << (c.wayland ? c.wayland : "-") << " " << c.needsX);
    // All three variables are set or unset for each row, so nothing carries over from the row
    // before or from the desktop the test runs on.
    put("QT_QPA_PLATFORM", c.platform);
    put("DISPLAY", c.display);
    put("WAYLAND_DISPLAY", c.wayland);
    EXPECT_EQ(CheckDisplay(c.needsX), c.expected);
  }
}
