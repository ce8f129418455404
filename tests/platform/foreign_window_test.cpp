// Drawing into another client's window on a private Xvfb: what reaches the window is exactly
// the image, through shared memory or through the socket, and the shared image may be let go
// before or after the window.
#include "platform/foreign_window.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

// Last: Xlib's macros (Bool, None, Status) clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// An Xvfb of our own on a free display, with a mapped 64 x 48 window to draw into. $DISPLAY
// points at it while the test runs.
class PrivateDisplay : public testing::Test {
 protected:
  void SetUp() override { Start({}); }

  void Start(std::vector<std::string> extra) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    server_ = fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      dup2(pipeFds[1], 3);
      const int devNull = open("/dev/null", O_WRONLY);
      dup2(devNull, 1);
      dup2(devNull, 2);
      std::vector<std::string> args = {"Xvfb", "-displayfd", "3", "-nolisten",
                                       "tcp",  "-screen",    "0", "320x240x24"};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      for (std::string& arg : args)
        argv.push_back(arg.data());
      argv.push_back(nullptr);
      execvp("Xvfb", argv.data());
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

    display_ = XOpenDisplay(nullptr);
    ASSERT_NE(display_, nullptr);
    window_ =
        XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 64, 48, 0, 0, 0x123456);
    XMapWindow(display_, window_);
    XSync(display_, False);
  }

  void TearDown() override {
    if (display_)
      XCloseDisplay(display_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
    if (hadDisplay_)
      setenv("DISPLAY", oldDisplay_.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }

  // What the window shows now, after the server has handled everything sent to it.
  QImage Shown(ForeignWindow& target) {
    target.Size();  // a round trip on its connection: all it sent has been handled
    XImage* shot = XGetImage(display_, window_, 0, 0, 64, 48, AllPlanes, ZPixmap);
    QImage image(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x)
        image.setPixel(x, y, 0xFF000000 | XGetPixel(shot, x, y));
    }
    XDestroyImage(shot);
    return image;
  }

  // A picture with a different colour in every pixel, so any misplaced row or column shows.
  static void Paint(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x)
        image.setPixel(x, y, qRgb(x * 4, y * 5, (x * 7 + y * 3) & 0xFF));
    }
  }

  std::unique_ptr<ForeignWindow> OpenTarget() {
    std::string error;
    auto target = ForeignWindow::Open(window_, error);
    EXPECT_TRUE(target) << error;
    return target;
  }

  pid_t server_ = -1;
  Display* display_ = nullptr;
  Window window_ = 0;
  std::string oldDisplay_;
  bool hadDisplay_ = false;
};

// Only the rectangles put reach the window, pixel for pixel, whichever way the image travels;
// a rectangle reaching past the image is cut to it.
TEST_F(PrivateDisplay, PutsExactlyTheRectangles) {
  auto target = OpenTarget();
  ASSERT_TRUE(target);
  QImage shared = target->SharedImage(QSize(64, 48));
  ASSERT_FALSE(shared.isNull()) << "Xvfb offers shared memory";
  EXPECT_EQ(shared.pixel(10, 10), 0xFF000000u) << "a shared image starts black";
  QImage plain(64, 48, QImage::Format_RGB32);

  for (QImage* image : {&shared, &plain}) {
    SCOPED_TRACE(image == &shared ? "shared" : "plain");
    XSetWindowBackground(display_, window_, 0x123456);
    XClearWindow(display_, window_);
    XSync(display_, False);
    Paint(*image);
    const std::vector<QRect> rects = {{3, 4, 10, 7}, {50, 40, 30, 30}, {20, 0, 1, 48}};
    target->Put(*image, rects);
    const QImage shown = Shown(*target);
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 64; ++x) {
        bool inside = false;
        for (const QRect& rect : rects)
          inside = inside || rect.contains(x, y);
        const QRgb want = inside ? image->pixel(x, y) : 0xFF123456;
        ASSERT_EQ(shown.pixel(x, y), want) << "at (" << x << ", " << y << ")";
      }
    }
  }
}

// The image keeps its memory when the window goes first, and the window carries on with plain
// copies when the image goes first.
TEST_F(PrivateDisplay, SharedImageAndWindowEndInEitherOrder) {
  QImage survivor;
  {
    auto target = OpenTarget();
    ASSERT_TRUE(target);
    survivor = target->SharedImage(QSize(64, 48));
    ASSERT_FALSE(survivor.isNull());
  }
  Paint(survivor);
  EXPECT_EQ(survivor.pixel(5, 5), qRgb(20, 25, 50));

  auto target = OpenTarget();
  ASSERT_TRUE(target);
  {
    QImage gone = target->SharedImage(QSize(64, 48));
    ASSERT_FALSE(gone.isNull());
  }
  QImage again = target->SharedImage(QSize(64, 48));
  ASSERT_FALSE(again.isNull());
  Paint(again);
  target->Put(again, again.rect());
  EXPECT_EQ(Shown(*target), again);
}

class DisplayWithoutSharedMemory : public PrivateDisplay {
 protected:
  void SetUp() override { Start({"-extension", "MIT-SHM"}); }
};

TEST_F(DisplayWithoutSharedMemory, OffersNoSharedImageButStillPuts) {
  auto target = OpenTarget();
  ASSERT_TRUE(target);
  EXPECT_TRUE(target->SharedImage(QSize(64, 48)).isNull());
  QImage plain(64, 48, QImage::Format_RGB32);
  Paint(plain);
  target->Put(plain, plain.rect());
  EXPECT_EQ(Shown(*target), plain);
}

}  // namespace
