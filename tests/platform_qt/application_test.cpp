#include "platform/qt/application.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <stdexcept>

#include "platform/core/signals.h"

namespace {

// A window whose key handler throws, as a failed save does in the dialog.
class Throwing : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent*) override {
    throw std::runtime_error("/x/quorix.ini に書き込めません");
  }
};

struct Captured {
  QString caption, text;
  int count = 0;
};

}  // namespace

TEST(ApplicationFrame, HandlerErrorIsShownAndTheLoopGoesOn) {
  Captured box;
  App()->SetTitle("Quorix");
  App()->SetErrorPresenter([&](const QString& caption, const QString& text) {
    box.caption = caption;
    box.text = text;
    ++box.count;
  });
  Throwing window;
  window.show();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(&window, &press);
  EXPECT_EQ(box.count, 1);
  EXPECT_EQ(box.caption, "Quorix");
  EXPECT_EQ(box.text, QString::fromUtf8("/x/quorix.ini に書き込めません。"));
  EXPECT_TRUE(window.isVisible());
  App()->SetErrorPresenter(nullptr);
}

TEST(ApplicationFrame, ClosingIgnoredDoesNotEndTheProgram) {
  class Stubborn : public QWidget {
   public:
    bool allow = false;
    int closes = 0;

   protected:
    void closeEvent(QCloseEvent* e) override {
      ++closes;
      allow ? e->accept() : e->ignore();
    }
  } window;
  // The first close is refused and the loop goes on; the second, allowed, ends it.
  QTimer::singleShot(0, &window, [&] {
    window.close();
    EXPECT_FALSE(App()->Terminated());
    QTimer::singleShot(10, &window, [&] {
      window.allow = true;
      window.close();
    });
  });
  App()->Run(&window);
  EXPECT_EQ(window.closes, 2);
  EXPECT_TRUE(App()->Terminated());
}

TEST(ApplicationFrame, ErrorBoxHasTheStopIconAndOneOkButton) {
  App()->SetTitle("Quorix");
  QString caption, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
  // The box is modal: inspect and dismiss it from inside its own loop.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      caption = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      box->button(QMessageBox::Ok)->click();
    }
  });
  poll.start(5);
  App()->ShowException(QString::fromUtf8("/x/quorix.ini に書き込めません"));
  EXPECT_EQ(caption, "Quorix");
  EXPECT_EQ(text, QString::fromUtf8("/x/quorix.ini に書き込めません。"));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
}

TEST(ApplicationFrame, TerminationSignalsCloseTheMainWindow) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    class Recording : public QWidget {
     public:
      int closes = 0;

     protected:
      void closeEvent(QCloseEvent* e) override {
        ++closes;
        e->accept();
      }
    } window;
    bool leftOpen = false;
    QTimer::singleShot(0, &window, [&] {
      raise(signal);
      alarm(0);  // the handler's forced end would hide a failure here as a clean exit
    });
    // Still open ten seconds on: closed here so that the test can fail.
    QTimer::singleShot(10000, &window, [&] {
      leftOpen = true;
      window.close();
    });
    App()->Run(&window);
    EXPECT_EQ(TerminationSignal(), signal);
    ForgetTerminationSignal();
    EXPECT_FALSE(leftOpen);
    EXPECT_EQ(window.closes, 1);
  }
}

TEST(ApplicationFrame, TerminationSignalsEndTheProgramFromAModalBox) {
  // A failed save shows the error box in a loop of its own; a signal must end that loop too,
  // not only close the window behind it. The box (the real one) is up when the signal comes.
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal);
    App()->SetErrorPresenter(nullptr);
    Throwing window;
    bool boxShown = false, raised = false, leftOpen = false;
    int pollsSinceSignal = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!raised && box) {
        boxShown = true;
        raised = true;
        raise(signal);
        alarm(0);  // the handler's forced end would hide a failure here as a clean exit
      } else if (raised && box && ++pollsSinceSignal > 2000) {
        leftOpen = true;  // still up ten seconds on: dismiss it so the test can fail
        box->button(QMessageBox::Ok)->click();
      }
    });
    poll.start(5);
    QTimer::singleShot(0, &window, [&] {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
      QApplication::sendEvent(&window, &press);  // throws: the box runs until it is dismissed
    });
    App()->Run(&window);
    ForgetTerminationSignal();
    EXPECT_TRUE(boxShown);
    EXPECT_FALSE(leftOpen);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}
