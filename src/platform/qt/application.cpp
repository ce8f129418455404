#include "platform/qt/application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDialog>
#include <QMessageBox>
#include <QPalette>
#include <QSocketNotifier>
#include <QToolTip>
#include <QWidget>

#include <cstdlib>
#include <exception>
#include <string>

#include "platform/core/signals.h"
#include "platform/qt/fonts.h"

namespace {

// Qt must not read our command line: only the program name is handed over.
int gQtArgc = 1;
char* gQtArgv[2] = {nullptr, nullptr};

const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::User + 0x51);

QColor FromColorRef(uint32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Where no session bus is named, the bus library would start one of its own for the X display
// (dbus-launch's autolaunch), which outlives us until that display ends. The user's bus at its
// standard place is still found; otherwise the toolkit gets an address that connects nowhere.
void KeepOffAnUnnamedSessionBus() {
  const char* named = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (named && *named)
    return;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat bus {};
  if (runtime && *runtime == '/' && stat((std::string(runtime) + "/bus").c_str(), &bus) == 0 &&
      S_ISSOCK(bus.st_mode) && bus.st_uid == geteuid())
    return;
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace

// Runs before the toolkit starts: what it is to see of our environment and command line.
static char** QtArgv(char** argv) {
  KeepOffAnUnnamedSessionBus();
  gQtArgv[0] = argv[0];
  return gQtArgv;
}

Application::Application(int& /*argc*/, char** argv) : QApplication(gQtArgc, QtArgv(argv)) {
  Q_INIT_RESOURCE(quorix);
  MapFormFonts();
  setQuitOnLastWindowClosed(false);
  WatchSignals();
}

void Application::WatchSignals() {
  InstallTerminationHandling();  // main has done it already; tests have not
  if (TerminationPipe() < 0)
    return;
  signalNotifier_ = new QSocketNotifier(TerminationPipe(), QSocketNotifier::Read, this);
  connect(signalNotifier_, &QSocketNotifier::activated, this, &Application::SignalArrived);
}

void Application::SignalArrived() {
  DrainTerminationPipe();
  // A modal box or a menu runs a loop of its own, which would keep the program alive with its
  // main window closed: end those loops first.
  while (QWidget* popup = activePopupWidget()) {
    if (!popup->close())
      break;
  }
  for (QWidget* widget : topLevelWidgets()) {
    if (auto* dialog = qobject_cast<QDialog*>(widget);
        dialog && dialog->isModal() && dialog->isVisible())
      dialog->reject();
  }
  if (mainForm_) {
    mainForm_->close();
  } else {
    Terminate();
  }
}

Application::~Application() = default;

Application* Application::Instance() {
  return static_cast<Application*>(QCoreApplication::instance());
}

void Application::SetHintColor(uint32_t color) {
  hintColor_ = color;
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::ToolTipBase, FromColorRef(color));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  QToolTip::setPalette(palette);
}

void Application::Run(QWidget* mainForm) {
  mainForm_ = mainForm;
  terminated_ = false;
  if (mainForm)
    mainForm->show();
  while (!terminated_) {
    processEvents(QEventLoop::AllEvents);
    if (terminated_)
      break;
    processEvents(QEventLoop::WaitForMoreEvents);
  }
  mainForm_ = nullptr;
}

void Application::Terminate() {
  quitPosted_ = true;
  postEvent(this, new QEvent(kQuitRequest));
}

void Application::customEvent(QEvent* event) {
  if (event->type() == kQuitRequest) {
    quitPosted_ = false;
    terminated_ = true;
    return;
  }
  QApplication::customEvent(event);
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    const bool closingMain = mainForm_ && receiver == mainForm_ && event->type() == QEvent::Close;
    const bool result = QApplication::notify(receiver, event);
    // The main window's close ends the program once the running handler returns.
    if (closingMain && event->isAccepted())
      Terminate();
    return result;
  } catch (const std::exception& e) {
    ShowException(QString::fromUtf8(e.what()));
  }
  return true;
}

void Application::ShowException(const QString& message) {
  const QString text = message + QStringLiteral("。");
  if (errorPresenter_) {
    errorPresenter_(title_, text);
    return;
  }
  QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, mainForm_);
  box.exec();
}
