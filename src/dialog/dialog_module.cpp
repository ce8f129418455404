// The module's entry: the toolkit's side of the program, run on demand.
#include "dialog/dialog_module.h"

#include <unistd.h>

#include <QIcon>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "dialog/sub_form.h"
#include "platform/core/signals.h"
#include "platform/qt/application.h"

namespace {

// Seconds the toolkit has to show the window and start its loop.
constexpr unsigned kStartSeconds = 10;

// Creates the dialog, runs the loop until it closes; the global reference lives as long.
int RunDialog(int argc, char** argv) {
  // The program's signal handling, in place since its start: a signal that has come already
  // leaves the watch alone and waits in the pipe for the loop.
  InstallTerminationHandling();
  if (TerminationPipe() >= 0)
    WatchStart(kStartSeconds);
  Application app(argc, argv);
  QTimer::singleShot(0, &app, [] { WatchStart(0); });
  app.SetTitle(QStringLiteral("Quorix"));
  app.setWindowIcon(QIcon(QStringLiteral(":/mainicon.xpm")));
  {
    auto form = std::make_unique<TSubForm>();
    SubForm = form.get();
    app.Run(form.get());
    SubForm = nullptr;
  }
  // Qt 6.4's Wayland client can hang for good while it takes its connection down (the
  // destructor waits for its event thread, which waits for events that never come). The window
  // is gone and the settings saved by now, and the compositor cleans up after a client that
  // leaves, so leave.
  if (app.platformName().startsWith(QLatin1String("wayland"))) {
    std::fflush(nullptr);
    _exit(0);
  }
  return 0;
}

bool ShowError(const char* caption, const char* text) {
  std::unique_ptr<Application> own;
  if (!Application::Instance()) {
    static int argc = 1;
    static char name[] = "quorix";
    static char* argv[] = {name, nullptr};
    own = std::make_unique<Application>(argc, argv);
  }
  QMessageBox box(QMessageBox::Critical, QString::fromUtf8(caption), QString::fromUtf8(text),
                  QMessageBox::Ok);
  box.exec();
  return true;
}

const QuorixDialogModule kModule{kQuorixDialogModuleVersion, AdoptTerminationState, RunDialog,
                                 ShowError};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QuorixDialogModule*
QuorixDialogModuleEntry() {
  return &kModule;
}
