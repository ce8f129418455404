// Both savers at the tick counts where a signed reading goes wrong: near 0, across 2^31 (24.9
// days after boot) and across the wrap at 2^32. The first frame must not wait, and the next one
// must come Delay after it, not weeks later.
#include <gtest/gtest.h>
#include <time.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/saver_application.h"
#include "platform/x11/connection.h"
#include "presenter_double.h"
#include "private_display.h"
#include "saver/foreign_saver.h"
#include "saver/frm_main.h"

namespace {

constexpr int32_t kDelay = 1000;

uint32_t RealTicks() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint32_t(uint64_t(now.tv_sec) * 1000 + uint64_t(now.tv_nsec) / 1000000);
}

// The real clock, shifted so that it reads `start` now.
class ShiftedClock {
 public:
  explicit ShiftedClock(uint32_t start) : shift_(start - RealTicks()) {
    SetTickSource([shift = shift_] { return RealTicks() + shift; });
  }
  ~ShiftedClock() { SetTickSource(nullptr); }

 private:
  uint32_t shift_;
};

const uint32_t kStarts[] = {0xFFFFFF80u, 0x00000005u, 0x7FFFFF80u, 0x80000005u};

// Two frames from `start` on: the first ends without waiting for Delay, the second past it.
void ExpectPacedFrames(uint32_t start, const std::function<void(bool&)>& effect,
                       const std::function<FrameClock()>& clock) {
  SCOPED_TRACE(testing::Message() << std::hex << "tick count 0x" << start);
  ShiftedClock shifted(start);
  bool done = true;
  effect(done);
  const FrameClock first = clock();
  EXPECT_LT(first.LastTick - start, uint32_t(kDelay)) << "the first frame waited";
  effect(done);
  EXPECT_GT(int32_t(clock().LastTick - first.LastTick), kDelay);
}

std::string SettingsWithDelay() {
  const std::string path = std::filesystem::temp_directory_path() /
                           ("quorix-uptime-" + std::to_string(getpid()) + ".ini");
  std::ofstream(path) << "[Quorix]\nDelay=" << kDelay << "\n";
  return path;
}

TEST(SaverWindowUptime, FirstFrameNeverWaitsAndTheNextComesAfterDelay) {
  const std::string path = SettingsWithDelay();
  for (uint32_t start : kStarts) {
    // A fresh window for each count: its first frame is the program's first.
    SaverApplication app;
    RecordingPresenter presenter;
    TfrmMain form(presenter, app, path);
    form.Show();
    ExpectPacedFrames(
        start, [&](bool& done) { form.Effect(done); }, [&] { return form.Animation().Clock(); });
    form.Close();
  }
  std::filesystem::remove(path);
}

class RootSaverUptime : public PrivateDisplay {};

TEST_F(RootSaverUptime, FirstFrameNeverWaitsAndTheNextComesAfterDelay) {
  const std::string path = SettingsWithDelay();
  XConnection::Failure failure{};
  auto connection = XConnection::Open(failure);
  ASSERT_TRUE(connection);
  for (uint32_t start : kStarts) {
    std::string error;
    auto target = TForeignWindow::Open(*connection, window_, error);
    ASSERT_TRUE(target) << error;
    SaverApplication app;
    TForeignSaver saver(*target, app, LoadSaverSettings(path));
    ExpectPacedFrames(
        start, [&](bool& done) { saver.Effect(done); }, [&] { return saver.Animation().Clock(); });
  }
  std::filesystem::remove(path);
}

}  // namespace
