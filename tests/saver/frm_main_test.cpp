// The saver window's rules on a presenter with no display behind it: what closes it, what the
// cursor does, and that frames draw until the close.
#include "saver/frm_main.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "event_source_double.h"
#include "platform/core/cursor.h"
#include "platform/core/saver_application.h"
#include "presenter_double.h"

namespace {

class SaverWindow : public testing::Test {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() /
            ("quorix-frm-" + std::to_string(getpid()) + ".ini");
    std::ofstream(path_) << settings_;
    form_ = std::make_unique<TfrmMain>(presenter_, app_, path_);
    form_->Show();
  }
  // A window the test left open is closed, so that the cursor's count is even for the next.
  void TearDown() override {
    if (form_ && !form_->Closed())
      form_->Close();
    form_.reset();
    std::filesystem::remove(path_);
  }

  void Frame() {
    bool done = true;
    form_->Effect(done);
  }

  std::string settings_ = "[Quorix]\nDelay=0\n";
  std::string path_;
  SaverApplication app_;
  RecordingPresenter presenter_;
  std::unique_ptr<TfrmMain> form_;
};

TEST_F(SaverWindow, HidesTheCursorDrawsFramesAndShowsItAgainOnClose) {
  EXPECT_TRUE(presenter_.Shown);
  EXPECT_TRUE(CursorHidden());
  for (int i = 0; i < 3; ++i)
    Frame();
  ASSERT_EQ(presenter_.Frames.size(), 3u);
  // Sixteen streaks at the defaults: a colour and a black stroke each, zero-length ones dropped
  // by no one here.
  EXPECT_EQ(presenter_.Frames[0].size(), 32u);
  EXPECT_GE(presenter_.InputAsked, 3) << "the grabs are asked for every frame until held";
  presenter_.Input.Key();
  EXPECT_TRUE(form_->Closed());
  EXPECT_FALSE(presenter_.Shown);
  EXPECT_FALSE(CursorHidden());
  EXPECT_TRUE(app_.Terminated());
  Frame();
  EXPECT_EQ(presenter_.Frames.size(), 3u) << "no frame after the close";
}

struct Move {
  int x, y;
  bool elsewhere;
};
struct MoveCase {
  const char* name;
  std::vector<Move> moves;
  bool closes;
};

TEST_F(SaverWindow, OnlyAMoveAwayFromTheFirstPositionCloses) {
  const MoveCase cases[] = {
      {"the first movement alone", {{500, 400, false}}, false},
      {"the first far off the screen", {{-30000, 30000, false}}, false},
      {"again at the first position", {{10, 10, false}, {10, 10, false}, {10, 10, false}}, false},
      {"one pixel in X", {{10, 10, false}, {11, 10, false}}, true},
      {"one pixel in Y", {{10, 10, false}, {10, 9, false}}, true},
      {"the same place on another X screen", {{10, 10, false}, {10, 10, true}}, true},
      {"positions that wrap to the same 16 bits", {{10, 10, false}, {65546, 10, false}}, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    for (const Move& m : c.moves)
      presenter_.Input.Move(m.x, m.y, m.elsewhere);
    EXPECT_EQ(form_->Closed(), c.closes);
  }
}

TEST_F(SaverWindow, EveryOtherInputClosesAtOnce) {
  const struct {
    const char* name;
    std::function<void(SaverInput&)> send;
  } cases[] = {
      {"a key", [](SaverInput& in) { in.Key(); }},
      {"a click", [](SaverInput& in) { in.Click(); }},
      {"a close request", [](SaverInput& in) { in.Close(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Frame();
    c.send(presenter_.Input);
    EXPECT_TRUE(form_->Closed());
    EXPECT_FALSE(CursorHidden());
    // A second input finds it closed: the cursor count is given back once.
    c.send(presenter_.Input);
    EXPECT_EQ(ShowCursor(false), -1);
    ShowCursor(true);
  }
}

TEST_F(SaverWindow, TheDisplayGoneEndsTheRun) {
  Frame();
  presenter_.IsGone = true;
  Frame();
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(presenter_.Frames.size(), 1u);
}

// While the display draws nothing of ours, a frame makes no step and leaves the loop to sleep on
// the display (done stays true), but still lets the presenter answer it; once it draws again,
// the field goes on from where it stopped.
TEST_F(SaverWindow, NothingIsSteppedWhileUnseen) {
  Frame();
  presenter_.IsUnseen = true;
  for (int i = 0; i < 3; ++i) {
    bool done = true;
    form_->Effect(done);
    EXPECT_TRUE(done) << "the loop is asked to go on at once";
  }
  ASSERT_EQ(presenter_.Frames.size(), 4u) << "the presenter is not looked at";
  for (size_t i = 1; i < 4; ++i)
    EXPECT_TRUE(presenter_.Frames[i].empty()) << "frame " << i << " stepped the field";
  presenter_.IsUnseen = false;
  bool done = true;
  form_->Effect(done);
  EXPECT_FALSE(done);
  EXPECT_EQ(presenter_.Frames.back().size(), 32u);
}

// A display that goes during a frame's wait ends that wait at once, however far off its deadline:
// the sleep is never asked again (a broken connection would only wake it at once, again and
// again).
class SaverWindowWithLongDelay : public SaverWindow {
 protected:
  SaverWindowWithLongDelay() { settings_ = "[Quorix]\nDelay=100000\n"; }
};

TEST_F(SaverWindowWithLongDelay, TheDisplayGoneDuringTheWaitEndsItAtOnce) {
  int sleepsAfter = 0;
  FunctionSource display;
  display.IsPending = [&] {
    sleepsAfter += presenter_.IsGone;
    if (presenter_.IsGone)
      app_.Terminate();  // so that a wait that goes on still ends this test
    return presenter_.IsGone;
  };
  display.OnDispatch = [&](bool) { presenter_.IsGone = presenter_.Frames.size() == 2; };
  app_.SetEventSource(&display);
  Frame();
  Frame();
  EXPECT_TRUE(presenter_.IsGone);
  EXPECT_EQ(sleepsAfter, 0);
  Frame();
  EXPECT_TRUE(app_.Terminated());
  EXPECT_EQ(presenter_.Frames.size(), 2u);
  app_.SetEventSource(nullptr);
}

}  // namespace
