// The saver's own application frame: the idle hook, its errors, signals and the sleep.
#include "platform/core/saver_application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/signals.h"

namespace {

TEST(SaverApplicationFrame, HandlerErrorIsShownAndTheLoopGoesOn) {
  SaverApplication app;
  app.SetTitle("Quorix");
  std::vector<std::string> shown;
  app.SetErrorPresenter([&](const std::string& caption, const std::string& text) {
    shown.push_back(caption + "|" + text);
  });
  int calls = 0;
  app.SetOnIdle([&](bool& done) {
    done = false;
    if (++calls == 1)
      throw std::runtime_error("/x/quorix.ini に書き込めません");
    app.Terminate();
  });
  app.Run();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Quorix|/x/quorix.ini に書き込めません。"}));
}

TEST(SaverApplicationFrame, WithoutABoxTheErrorGoesToStandardError) {
  SaverApplication app;
  app.SetTitle("Quorix");
  testing::internal::CaptureStderr();
  app.ShowException("message");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Quorix: message。\n");
}

TEST(SaverApplicationFrame, ATerminationSignalRunsItsHandlerOnce) {
  InstallTerminationHandling();
  SaverApplication app;
  int closes = 0;
  app.SetOnTermination([&] {
    ++closes;
    app.Terminate();
  });
  app.SetOnIdle([&](bool& done) {
    done = false;
    raise(SIGTERM);
    alarm(0);  // the handler's forced end would hide a failure here as a clean exit
  });
  app.Run();
  app.ProcessMessages();
  ForgetTerminationSignal();
  EXPECT_EQ(closes, 1);
}

TEST(SaverApplicationFrame, HookLeftDoneSleepsUntilSomethingComes) {
  InstallTerminationHandling();
  SaverApplication app;
  int calls = 0;
  app.SetOnTermination([&] { app.Terminate(); });
  app.SetOnIdle([&](bool&) {
    // Left done: the loop sleeps in poll until the signal's byte arrives.
    if (++calls == 1) {
      raise(SIGTERM);
      alarm(0);
    }
  });
  app.Run();
  ForgetTerminationSignal();
  EXPECT_EQ(calls, 1);
}

}  // namespace
