// The program's entry: one copy per user, then the saver or the settings dialog, chosen by the
// first argument, as the only window until it closes. xscreensaver's ways in take no lock (it
// runs one copy per monitor, and its preview beside them) and end by the signal that ended
// them, as its hacks do.
//
// The saver runs on our own loop, on the display's own client library (XCB, libwayland-client,
// the latter in a module loaded only for a Wayland session); the toolkit's module is loaded only
// for the dialog and the error box. A platform of the
// toolkit's own (QT_QPA_PLATFORM=offscreen) means nothing to the saver, which then looks for X.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/instance.h"
#include "platform/core/saver_application.h"
#include "platform/core/signals.h"
#include "platform/x11/connection.h"
#include "saver/foreign_saver.h"
#include "saver/frm_main.h"
#include "saver/x_presenter.h"
#include "settings/settings_location.h"
#include "startup/dialog_loader.h"
#include "startup/display_check.h"
#include "startup/mode.h"
#include "startup/options.h"
#include "startup/target.h"
#include "startup/text_encoding.h"
#include "startup/usage.h"
#include "startup/wayland_loader.h"

// How the system's screen-saver hosts know us: kept in a section of its own, so tools can read
// it without running the program (readelf -p .quorix_ident quorix).
__attribute__((section(".quorix_ident"), used)) static const char kModuleName[] = "QUORIX";
__attribute__((section(".quorix_ident"), used)) static const char kModuleDescription[] =
    "SCRNSAVE: Quorix ";

namespace {

// Before any other code of ours, so that a signal at any moment of start-up ends us as promised,
// and so that the descriptors we open never land on 0-2 (where a log line would go into the X
// stream): those that are closed are opened on /dev/null first.
__attribute__((constructor(101))) void StartEarly() {
  for (int fd = 0; fd < 3; ++fd) {
    if (fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
      const int opened = open("/dev/null", O_RDWR);
      if (opened >= 0 && opened != fd)
        close(opened);  // a lower one was free after all; it is ours now
    }
  }
  InstallTerminationHandling();
  // A display that has gone makes our next write to it fail, which its connection reports and
  // the run ends on as it ends on the display's going; at its default the signal that write
  // raises would kill us first (status 141).
  signal(SIGPIPE, SIG_IGN);
}

int Fail(const std::string& line) {
  // A termination signal cuts a wait of the start short (a compositor that does not answer): the
  // run then ends as the signal says, with nothing to report.
  if (TerminationSignal() != 0)
    return 0;
  std::fprintf(stderr, "quorix: %s\n", line.c_str());
  return 1;
}

// Out of descriptors nothing of the display's can start: say so instead of what would follow.
bool DescriptorsFree(int wanted) {
  int taken[64];
  int count = 0;
  while (count < wanted && count < 64) {
    const int fd = fcntl(0, F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
      break;
    taken[count++] = fd;
  }
  for (int i = 0; i < count; ++i)
    close(taken[i]);
  return count >= wanted;
}

int RunModule(int (*QuorixDialogModule::*run)(int, char**), int argc, char** argv) {
  UseUtf8Text();
  std::string error;
  const QuorixDialogModule* module = LoadDialogModule(error);
  if (!module)
    return Fail(error);
  return (module->*run)(argc, argv);
}

// The error box, through the module; where it cannot be had, the same text on stderr.
void ShowErrorBox(const std::string& caption, const std::string& text) {
  UseUtf8Text();
  std::string error;
  const QuorixDialogModule* module = LoadDialogModule(error);
  if (!module || !module->ShowError(caption.c_str(), text.c_str()))
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
}

std::string DescribeX(XConnection::Failure failure) {
  return DescribeDisplayProblem(failure == XConnection::Failure::UnsupportedDepth
                                    ? DisplayProblem::UnsupportedDepth
                                    : DisplayProblem::NoDisplay);
}

// The saver window on `presenter` as the main window, until it closes.
int RunSaverWindow(SaverApplication& app, TPresenter& presenter) {
  app.SetEventSource(&presenter);
  TfrmMain form(presenter, app);
  frmMain = &form;
  form.Show();
  app.Run();
  app.SetEventSource(nullptr);
  frmMain = nullptr;
  return 0;
}

int RunSaverOnX(SaverApplication& app) {
  XConnection::Failure failure{};
  std::string refusal;
  auto connection = XConnection::Open(failure, true, &refusal);
  if (!connection)
    return Fail(refusal.empty() ? DescribeX(failure) : DescribeXRefusal(refusal));
  TXPresenter presenter(*connection);
  return RunSaverWindow(app, presenter);
}

// The Wayland side is a module of its own: a saver on X maps none of its libraries.
int RunSaverOnWayland(SaverApplication& app) {
  std::string error;
  const QuorixWaylandModule* module = LoadWaylandModule(error);
  if (!module)
    return Fail(error);
  char why[256] = "";
  std::unique_ptr<TPresenter> presenter(module->Open(why, sizeof why));
  if (!presenter)
    return Fail(why);
  return RunSaverWindow(app, *presenter);
}

// xscreensaver's ways of starting a hack: draw into its window until it sends SIGTERM.
int RunInForeignWindow(SaverApplication& app, StartMode mode, const std::string& commandLine) {
  XConnection::Failure failure{};
  std::string refusal;
  auto connection = XConnection::Open(failure, false, &refusal);
  if (!connection) {
    return Fail(refusal.empty() ? DescribeDisplayProblem(CheckDisplay(true))
                                : DescribeXRefusal(refusal));
  }
  std::string error;
  const auto options = ParseSaverOptions(commandLine, error);
  if (!options)
    return Fail(error);
  const auto window = ForeignTarget(mode, commandLine, std::getenv("XSCREENSAVER_WINDOW"), error);
  auto target = window ? TForeignWindow::Open(*connection, *window, error) : nullptr;
  if (!target)
    return Fail(error);
  const Settings settings = WithOptions(LoadSaverSettings(CurrentSettingsFiles().Read), *options);
  app.SetEventSource(target.get());
  {
    TForeignSaver saver(*target, app, settings);
    app.Run();
  }
  app.SetEventSource(nullptr);
  return 0;
}

int PrintAndEnd(const std::string& text) {
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (std::fflush(stdout) != 0 || !written)
    return Fail(std::string("cannot write the text: ") + std::strerror(errno));
  return 0;
}

bool DrawsIntoForeignWindow(StartMode mode) {
  return mode == StartMode::Root || mode == StartMode::WindowId;
}

}  // namespace

int main(int argc, char** argv) {
  if (const int error = TerminationHandlingError(); error != 0)
    return Fail(std::string("cannot start: ") + std::strerror(error));
  const std::string commandLine = JoinArguments(argc, argv);
  const StartMode mode = ChooseMode(commandLine);
  // What a user types first: answered on stdout whatever else runs, with no display.
  if (mode == StartMode::Help || mode == StartMode::Version)
    return PrintAndEnd(mode == StartMode::Help ? UsageText(CurrentSettingsFiles()) : VersionText());
  const bool foreign = DrawsIntoForeignWindow(mode);
  SetTerminationEnd(foreign ? TerminationEnd::BySignal : TerminationEnd::ExitZero);

  // The lock first: a second copy ends at once, whatever state the display is in.
  if (!foreign && PreviousInstanceRunning())
    return 0;
  // The toolkit needs a good many; the saver a few.
  if (!DescriptorsFree(mode == StartMode::Dialog ? 32 : 4))
    return Fail(std::string("cannot start: ") + std::strerror(EMFILE));

  // Not for xscreensaver's ways, which draw on X whatever else the session offers.
  const DisplayKind display = foreign ? DisplayKind::X11 : ChooseDisplay();
  // The toolkit aborts without a display, and waits for good on a compositor that never
  // answers: say so instead, or keep it on the X display that was chosen.
  // (The saver on X finds out by opening its own connection.)
  if (mode == StartMode::Dialog || (!foreign && display == DisplayKind::Wayland)) {
    if (const DisplayProblem problem = CheckDisplay(false); problem != DisplayProblem::Usable)
      return Fail(DescribeDisplayProblem(problem));
  }
  // The toolkit (the dialog, the error box) on the display chosen, not on a compositor that
  // the toolkit would try first and that did not answer.
  if (display == DisplayKind::X11)
    setenv("QT_QPA_PLATFORM", "xcb", 1);
  if (mode == StartMode::Dialog) {
    if (TerminationSignal() != 0)
      return 0;
    return RunModule(&QuorixDialogModule::RunDialog, argc, argv);
  }

  SaverApplication app;
  app.SetTitle("Quorix");
  app.SetErrorPresenter(ShowErrorBox);
  int code = 0;
  if (TerminationSignal() == 0)
    code = foreign                           ? RunInForeignWindow(app, mode, commandLine)
           : display == DisplayKind::Wayland ? RunSaverOnWayland(app)
                                             : RunSaverOnX(app);
  // Everything is cleaned up by now; the saver ends with 0 after a signal.
  if (foreign && TerminationSignal() != 0)
    EndBySignal(TerminationSignal());
  return code;
}
