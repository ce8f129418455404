// The program's entry: one copy per user, then the saver or the settings dialog, chosen by the
// first argument, as the only window until it closes.
#include <memory>

#include "platform/application.h"
#include "platform/instance.h"
#include "saver/frm_main.h"
#include "settings/sub_form.h"
#include "startup/mode.h"

// How the system's screen-saver hosts know us: kept in a section of its own, so tools can read
// it without running the program (readelf -p .quorix_ident quorix).
__attribute__((section(".quorix_ident"), used)) static const char kModuleName[] = "QUORIX";
__attribute__((section(".quorix_ident"), used)) static const char kModuleDescription[] =
    "SCRNSAVE: Quorix ";

int main(int argc, char** argv) {
  const std::string commandLine = JoinArguments(argc, argv);
  Application app(argc, argv);
  app.SetTitle(QStringLiteral("Quorix"));
  if (PreviousInstanceRunning())
    return 0;

  app.setWindowIcon(QIcon(QStringLiteral(":/mainicon.xpm")));
  if (ChooseMode(commandLine) == StartMode::Saver) {
    auto form = std::make_unique<TfrmMain>();
    frmMain = form.get();
    app.Run(form.get());
    frmMain = nullptr;
  } else {
    auto form = std::make_unique<TSubForm>();
    SubForm = form.get();
    app.Run(form.get());
    SubForm = nullptr;
  }
  return 0;
}
