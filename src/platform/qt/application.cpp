#include "platform/qt/application.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPalette>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <limits>
#include <string>

#include "platform/core/signals.h"
#include "platform/qt/fonts.h"

namespace {

// Qt must not read our command line: only the program name is handed over.
int gQtArgc = 1;
char* gQtArgv[2] = {nullptr, nullptr};

const QEvent::Type kQuitRequest = static_cast<QEvent::Type>(QEvent::User + 0x51);

// The descriptor of the toolkit's own X connection; -1 on any other platform.
int DisplayDescriptor() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 && x11->connection() ? xcb_get_file_descriptor(x11->connection()) : -1;
}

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

void Application::ProcessMessages() {
  processEvents(QEventLoop::AllEvents);
  // A handler may unwatch a source (or watch one) while we go through them.
  const auto sources = sources_;
  for (const auto& [id, source] : sources) {
    if (source.Dispatch)
      source.Dispatch();
  }
}

int Application::Watch(EventSource source) {
  sources_.emplace_back(nextSource_, std::move(source));
  return nextSource_++;
}

void Application::Unwatch(int id) {
  std::erase_if(sources_, [id](const auto& entry) { return entry.first == id; });
}

void Application::Sleep(int64_t ms) {
  // A quit request waits in the toolkit's queue, which wakes no poll of ours.
  if (quitPosted_)
    return;
  for (const auto& [id, source] : sources_) {
    if (source.Pending && source.Pending())
      return;
  }
  if (displayDescriptor_ == -2)
    displayDescriptor_ = DisplayDescriptor();
  // poll takes an int; a longer sleep just takes another pass.
  const int timeout = int(std::clamp<int64_t>(ms, 0, std::numeric_limits<int>::max()));
  if (displayDescriptor_ < 0) {
    // Another platform's events may come through sources of the toolkit's that we cannot see
    // (its timers, a display read on another thread): its own wait, with one timer kept for it.
    if (!sleepTimer_) {
      sleepTimer_ = new QTimer(this);
      sleepTimer_->setSingleShot(true);
      sleepTimer_->setTimerType(Qt::PreciseTimer);
    }
    sleepTimer_->start(timeout);
    processEvents(QEventLoop::WaitForMoreEvents);
    return;
  }
  std::vector<pollfd> watched;
  for (int descriptor : {displayDescriptor_, TerminationPipe()}) {
    if (descriptor >= 0)
      watched.push_back({descriptor, POLLIN, 0});
  }
  for (const auto& [id, source] : sources_) {
    if (source.Descriptor >= 0)
      watched.push_back({source.Descriptor, POLLIN, 0});
  }
  poll(watched.data(), watched.size(), timeout);
}

void Application::Run(QWidget* mainForm) {
  mainForm_ = mainForm;
  terminated_ = false;
  if (mainForm)
    mainForm->show();
  while (!terminated_) {
    ProcessMessages();
    if (terminated_)
      break;
    bool done = true;
    CallIdle(done);
    if (terminated_)
      break;
    if (done)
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

void Application::CallIdle(bool& done) {
  if (!onIdle_)
    return;
  try {
    onIdle_(done);
  } catch (const std::exception& e) {
    ShowException(QString::fromUtf8(e.what()));
  }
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
