// The program's entry: one copy per user, then the saver or the settings dialog, chosen by the
// first argument, as the only window until it closes. xscreensaver's ways in take no lock (it
// runs one copy per monitor, and its preview beside them) and end by the signal that ended
// them, as its hacks do.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/application.h"
#include "platform/display_check.h"
#include "platform/instance.h"
#include "platform/signals.h"
#include "saver/frm_main.h"
#include "saver/root_saver.h"
#include "settings/settings_location.h"
#include "settings/sub_form.h"
#include "startup/mode.h"
#include "startup/options.h"
#include "startup/target.h"

// How the system's screen-saver hosts know us: kept in a section of its own, so tools can read
// it without running the program (readelf -p .quorix_ident quorix).
__attribute__((section(".quorix_ident"), used)) static const char kModuleName[] = "QUORIX";
__attribute__((section(".quorix_ident"), used)) static const char kModuleDescription[] =
    "SCRNSAVE: Quorix ";

namespace {

// Creates the one window, runs the loop until it closes; the global reference lives as long.
template <typename Form>
int RunMainForm(Form*& instance) {
  auto form = std::make_unique<Form>();
  instance = form.get();
  App()->Run(form.get());
  instance = nullptr;
  return 0;
}

// xscreensaver's ways of starting a hack: draw into its window until it sends SIGTERM.
int RunInForeignWindow(StartMode mode, const std::string& commandLine) {
  std::string error;
  const auto options = ParseSaverOptions(mode, commandLine, error);
  const auto window =
      options ? ForeignTarget(mode, commandLine, std::getenv("XSCREENSAVER_WINDOW"), error)
              : std::nullopt;
  const Settings settings =
      options ? WithOptions(LoadSaverSettings(CurrentSettingsFiles().Read), *options) : Settings();
  auto saver = window ? TRootSaver::Create(*window, settings, error) : nullptr;
  if (!saver) {
    std::fprintf(stderr, "quorix: %s\n", error.c_str());
    return 1;
  }
  App()->Run(nullptr);
  return 0;
}

bool DrawsIntoForeignWindow(StartMode mode) {
  return mode == StartMode::Root || mode == StartMode::WindowId;
}

int Run(StartMode mode, int argc, char** argv, const std::string& commandLine) {
  Application app(argc, argv);
  app.SetTitle(QStringLiteral("Quorix"));
  app.setWindowIcon(QIcon(QStringLiteral(":/mainicon.xpm")));
  int code = 0;
  switch (mode) {
    case StartMode::Saver:
      code = RunMainForm(frmMain);
      break;
    case StartMode::Dialog:
      code = RunMainForm(SubForm);
      break;
    case StartMode::Root:
    case StartMode::WindowId:
      code = RunInForeignWindow(mode, commandLine);
      break;
  }
  // Qt 6.4's Wayland client can hang for good while it takes its connection down (the destructor
  // waits for its event thread, which waits for events that never come). Our windows are gone and
  // the settings saved by now, and the compositor cleans up after a client that leaves, so leave.
  if (app.platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    if (DrawsIntoForeignWindow(mode) && TerminationSignal() != 0)
      EndBySignal(TerminationSignal());
    _exit(code);
  }
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything else, so that a signal at any moment of start-up ends us as promised.
  InstallTerminationHandling();
  const std::string commandLine = JoinArguments(argc, argv);
  const StartMode mode = ChooseMode(commandLine);
  const bool foreign = DrawsIntoForeignWindow(mode);
  SetTerminationEnd(foreign ? TerminationEnd::BySignal : TerminationEnd::ExitZero);

  // The toolkit aborts without a display: say so instead, even as a second copy.
  if (const DisplayProblem problem = CheckDisplay(foreign); problem != DisplayProblem::Usable) {
    std::fprintf(stderr, "quorix: %s\n", DescribeDisplayProblem(problem).c_str());
    return 1;
  }
  if (!foreign && PreviousInstanceRunning())
    return 0;

  int code = 0;
  if (TerminationSignal() == 0)
    code = Run(mode, argc, argv, commandLine);
  // Everything is cleaned up by now; the saver and the dialog end with 0 after a signal.
  if (foreign && TerminationSignal() != 0)
    EndBySignal(TerminationSignal());
  return code;
}
