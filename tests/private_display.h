// A private Xvfb for tests that need a real X server: started on a free display for each test,
// with one mapped window to draw into; $DISPLAY points at it while the test runs. The test is
// skipped where there is no Xvfb.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

class PrivateDisplay : public testing::Test {
 protected:
  static constexpr int kWidth = 160;
  static constexpr int kHeight = 120;

  void SetUp() override {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    server_ = fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      dup2(pipeFds[1], 3);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
             screenSize_.c_str(), nullptr);
      _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    pollfd wait{pipeFds[0], POLLIN, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline && poll(&wait, 1, 100) >= 0) {
      if (!(wait.revents & (POLLIN | POLLHUP)))
        continue;
      if (read(pipeFds[0], &c, 1) != 1 || c == '\n')
        break;
      number += c;
    }
    close(pipeFds[0]);
    if (number.empty())
      GTEST_SKIP() << "no Xvfb to draw on";
    const char* old = std::getenv("DISPLAY");
    oldDisplay_ = old ? old : "";
    hadDisplay_ = old != nullptr;
    setenv("DISPLAY", (":" + number).c_str(), 1);

    xcb_ = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(xcb_));
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(xcb_)).data;
    window_ = xcb_generate_id(xcb_);
    // A background that is not black, so what reaches the window shows.
    const uint32_t values[] = {0x123456, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(xcb_, XCB_COPY_FROM_PARENT, window_, screen_->root, 0, 0, kWidth, kHeight, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(xcb_, window_);
    Sync();
  }

  void TearDown() override {
    if (xcb_)
      xcb_disconnect(xcb_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    if (hadDisplay_)
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

  // A round trip on the test's connection: everything it sent has been handled.
  void Sync() { free(xcb_get_input_focus_reply(xcb_, xcb_get_input_focus(xcb_), nullptr)); }

  // The window's pixels (0x00RRGGBB), row by row, once the server has handled all it was sent
  // on every connection that synced before.
  std::vector<uint32_t> Pixels() {
    auto* reply = xcb_get_image_reply(
        xcb_, xcb_get_image(xcb_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, kWidth, kHeight, ~0u),
        nullptr);
    std::vector<uint32_t> pixels;
    if (!reply)
      return pixels;
    const auto* data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(reply));
    pixels.assign(data, data + kWidth * kHeight);
    for (uint32_t& pixel : pixels)
      pixel &= 0xFFFFFF;
    free(reply);
    return pixels;
  }

  // The X screen, as Xvfb's -screen takes it; a test may choose another depth in its constructor.
  std::string screenSize_ = "320x240x24";
  pid_t server_ = -1;
  xcb_connection_t* xcb_ = nullptr;
  xcb_screen_t* screen_ = nullptr;
  xcb_window_t window_ = 0;
  std::string oldDisplay_;
  bool hadDisplay_ = false;
};
