// A stand-in login manager for the end-to-end tests, so that idle hosts which talk to
// systemd-logind (xss-lock) run on machines without it:
//   fake_logind BUS_ADDRESS
// connects to the private bus at BUS_ADDRESS, owns org.freedesktop.login1, prints "ready" once
// the name is ours, then serves one session until killed. Every call it receives is printed as
// one line, "Interface.Member arg...", so a test can see what the host asked for.
//
// Served, as the real one answers them:
//   /org/freedesktop/login1            org.freedesktop.login1.Manager
//       GetSessionByPID(u) -> o, GetSession(s) -> o, Inhibit(ssss) -> h
//   /org/freedesktop/login1/session/c1 org.freedesktop.login1.Session
//       SetIdleHint(b), SetLockedHint(b), Lock(), Unlock()
// Lock() and Unlock() emit the session's Lock and Unlock signals, as `loginctl lock-session`
// and `unlock-session` make the real one do; a test calls them with dbus-send.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QStringList>

#include <unistd.h>

#include <cstdio>

namespace {

const QString Service = QStringLiteral("org.freedesktop.login1");
const QString ManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString ManagerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");

void PrintCall(const QDBusMessage& call) {
  QStringList words{call.interface() + "." + call.member()};
  for (const QVariant& argument : call.arguments())
    words << argument.toString();
  std::printf("%s\n", qPrintable(words.join(' ')));
  std::fflush(stdout);
}

class TLoginManager : public QDBusVirtualObject {
 public:
  explicit TLoginManager(QDBusConnection bus) : Bus(bus) {}

  ~TLoginManager() override {
    for (int fd : InhibitPipes)
      close(fd);
  }

  QString introspect(const QString&) const override { return {}; }

  bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
    if (call.type() != QDBusMessage::MethodCallMessage)
      return false;
    PrintCall(call);
    const QString method = call.interface() + "." + call.member();
    if (call.path() == ManagerPath) {
      if (method == ManagerInterface + ".GetSessionByPID" ||
          method == ManagerInterface + ".GetSession") {
        return Reply(call, call.createReply(QVariant::fromValue(QDBusObjectPath(SessionPath))));
      }
      if (method == ManagerInterface + ".Inhibit")
        return Reply(call, Inhibit(call));
    } else if (call.path() == SessionPath) {
      if (method == SessionInterface + ".SetIdleHint" ||
          method == SessionInterface + ".SetLockedHint") {
        return Reply(call, call.createReply());
      }
      if (method == SessionInterface + ".Lock" || method == SessionInterface + ".Unlock") {
        Bus.send(QDBusMessage::createSignal(SessionPath, SessionInterface, call.member()));
        return Reply(call, call.createReply());
      }
    }
    return Reply(call,
                 call.createErrorReply(QDBusError::UnknownMethod, "no such method: " + method));
  }

 private:
  bool Reply(const QDBusMessage& call, const QDBusMessage& reply) {
    if (!call.isReplyRequired())
      return true;
    Bus.send(reply);
    return true;
  }

  // The inhibitor lock is a file descriptor that holds it until the caller closes it; we keep
  // the other end of a pipe for as long as we run.
  QDBusMessage Inhibit(const QDBusMessage& call) {
    int ends[2];
    if (pipe(ends) != 0)
      return call.createErrorReply(QDBusError::Failed, "pipe failed");
    InhibitPipes << ends[0];
    const QDBusUnixFileDescriptor handed(ends[1]);  // duplicates it
    close(ends[1]);
    return call.createReply(QVariant::fromValue(handed));
  }

  QDBusConnection Bus;
  QList<int> InhibitPipes;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s BUS_ADDRESS\n", argv[0]);
    return 2;
  }
  QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), "bus");
  if (!bus.isConnected()) {
    std::fprintf(stderr, "fake_logind: cannot connect to %s: %s\n", argv[1],
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  TLoginManager manager(bus);
  if (!bus.registerVirtualObject(ManagerPath, &manager, QDBusConnection::SubPath)) {
    std::fprintf(stderr, "fake_logind: cannot serve %s\n", qPrintable(ManagerPath));
    return 1;
  }
  if (!bus.registerService(Service)) {
    std::fprintf(stderr, "fake_logind: cannot own %s: %s\n", qPrintable(Service),
                 qPrintable(bus.lastError().message()));
    return 1;
  }
  std::printf("ready\n");
  std::fflush(stdout);
  return app.exec();
}
