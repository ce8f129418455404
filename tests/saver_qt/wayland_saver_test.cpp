#include "saver/qt/wayland_saver.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/application.h"

namespace {

bool CursorHidden() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor && cursor->shape() == Qt::BlankCursor;
}

bool HasColour(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      if (qRed(line[x]) | qGreen(line[x]) | qBlue(line[x]))
        return true;
    }
  }
  return false;
}

// A saver window on its own settings file, shown and exposed; closed at the end of the test if
// the test left it open, so the cursor count is balanced for the next one.
class SaverWindow : public testing::Test {
 protected:
  void TearDown() override {
    if (form_ && form_->isVisible())
      form_->close();
    form_.reset();
  }

  TWaylandSaver& Open(const std::string& ini = {}) {
    const std::string path = dir_.filePath("quorix.ini").toStdString();
    if (!ini.empty())
      std::ofstream(path) << "[Quorix]\n" << ini;
    form_ = std::make_unique<TWaylandSaver>(path);
    form_->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    return *form_;
  }

  QTemporaryDir dir_;
  std::unique_ptr<TWaylandSaver> form_;
};

TEST_F(SaverWindow, IsABlackBorderlessTopmostWindowOverTheScreen) {
  TWaylandSaver& form = Open();
  EXPECT_EQ(form.windowTitle(), QStringLiteral("frmMain"));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_TRUE(form.windowFlags() & Qt::X11BypassWindowManagerHint)
      << "no window manager handles it";
  EXPECT_TRUE(form.windowState() & Qt::WindowFullScreen);
  EXPECT_EQ(form.geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
  EXPECT_FALSE(form.testAttribute(Qt::WA_InputMethodEnabled));
  EXPECT_TRUE(form.hasMouseTracking());
  EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
  EXPECT_FALSE(HasColour(form.grab().toImage())) << "nothing is drawn before the first frame";
  EXPECT_TRUE(CursorHidden());
}

// Frames paint the streaks onto the window; once it is closed a frame draws nothing and does not
// ask to be called again.
TEST_F(SaverWindow, FramesDrawUntilTheClose) {
  TWaylandSaver& form = Open();
  bool done = true;
  for (int frame = 0; frame < 5; ++frame) {
    done = true;
    form.Effect(done);
    EXPECT_FALSE(done);
  }
  EXPECT_TRUE(HasColour(form.grab().toImage()));

  form.close();
  const QImage before = form.grab().toImage();
  done = true;
  form.Effect(done);
  EXPECT_TRUE(done);
  EXPECT_EQ(form.grab().toImage(), before);
}

// The window repaints only what a frame stroked, so every pixel a frame changes must lie in
// what it repainted; a thick pen is where a box drawn too tight would leave stale pixels.
TEST_F(SaverWindow, RepaintsCoverEveryPixelAFrameChanges) {
  TWaylandSaver& form = Open("Thick=3\nLength=4\n");
  QRegion painted;
  bool grabbing = false;
  struct PaintRecorder : QObject {
    std::function<void(const QRegion&)> record;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint)
        record(static_cast<QPaintEvent*>(event)->region());
      return false;
    }
  } recorder;
  recorder.record = [&](const QRegion& region) {
    if (!grabbing)
      painted += region;
  };
  form.installEventFilter(&recorder);
  auto grab = [&] {
    grabbing = true;
    QImage image = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    grabbing = false;
    return image;
  };

  QImage before = grab();
  int changed = 0;
  for (int frame = 0; frame < 40; ++frame) {
    painted = QRegion();
    bool done = true;
    form.Effect(done);
    QCoreApplication::processEvents();
    const QImage after = grab();
    for (int y = 0; y < after.height(); ++y) {
      for (int x = 0; x < after.width(); ++x) {
        if (after.pixel(x, y) == before.pixel(x, y))
          continue;
        ++changed;
        ASSERT_TRUE(painted.contains(QPoint(x, y)))
            << "frame " << frame << " changed (" << x << ", " << y << ") without repainting it";
      }
    }
    before = after;
  }
  EXPECT_GT(changed, 0);
}

// Straight to the window: Qt itself drops a move to where the pointer already is, and the rule
// for that case is the window's own.
void MoveTo(TWaylandSaver& form, QPoint at) {
  QMouseEvent move(QEvent::MouseMove, QPointF(at), form.mapToGlobal(QPointF(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &move);
}

struct MoveCase {
  const char* name;
  std::vector<QPoint> moves;
  bool closes;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
  *os << c.name;
}

class MouseRule : public SaverWindow, public testing::WithParamInterface<MoveCase> {};

TEST_P(MouseRule, OnlyAMoveAwayFromTheFirstPositionCloses) {
  TWaylandSaver& form = Open();
  for (const QPoint& at : GetParam().moves)
    MoveTo(form, at);
  EXPECT_EQ(!form.isVisible(), GetParam().closes);
  EXPECT_EQ(CursorHidden(), !GetParam().closes);
}

const MoveCase kMoveCases[] = {
    {"FirstMoveAtTheCorner", {{0, 0}}, false},
    {"FirstMoveAnywhere", {{317, 211}}, false},
    {"BackToTheSamePosition", {{40, 30}, {40, 30}, {40, 30}}, false},
    {"OnePixelRight", {{40, 30}, {41, 30}}, true},
    {"OnePixelLeft", {{40, 30}, {39, 30}}, true},
    {"OnePixelDown", {{40, 30}, {40, 31}}, true},
    {"OnePixelUp", {{40, 30}, {40, 29}}, true},
    {"AwayAfterRestingAtTheOrigin", {{40, 30}, {40, 30}, {300, 200}}, true},
};

INSTANTIATE_TEST_SUITE_P(Moves, MouseRule, testing::ValuesIn(kMoveCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Keys (modifiers alone, and Tab, which a widget would otherwise spend on focus), any button and
// the wheel close at once, before any movement, and give the cursor back.
struct InputCase {
  const char* name;
  void (*send)(TWaylandSaver&);
};

void PrintTo(const InputCase& c, std::ostream* os) {
  *os << c.name;
}

void Wheel(TWaylandSaver& form) {
  QWheelEvent wheel(QPointF(50, 50), form.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&form, &wheel);
}

const InputCase kInputCases[] = {
    {"LetterKey", [](TWaylandSaver& f) { QTest::keyClick(&f, Qt::Key_A); }},
    {"Escape", [](TWaylandSaver& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
    {"Tab", [](TWaylandSaver& f) { QTest::keyClick(&f, Qt::Key_Tab); }},
    {"ShiftAlone", [](TWaylandSaver& f) { QTest::keyPress(&f, Qt::Key_Shift); }},
    {"ControlAlone", [](TWaylandSaver& f) { QTest::keyPress(&f, Qt::Key_Control); }},
    {"LeftButton", [](TWaylandSaver& f) { QTest::mousePress(&f, Qt::LeftButton); }},
    {"RightButton", [](TWaylandSaver& f) { QTest::mousePress(&f, Qt::RightButton); }},
    {"MiddleButton", [](TWaylandSaver& f) { QTest::mousePress(&f, Qt::MiddleButton); }},
    {"Wheel", Wheel},
};

class ClosingInput : public SaverWindow, public testing::WithParamInterface<InputCase> {};

TEST_P(ClosingInput, ClosesBeforeAnyMovement) {
  TWaylandSaver& form = Open();
  ASSERT_TRUE(CursorHidden());
  GetParam().send(form);
  EXPECT_FALSE(form.isVisible());
  EXPECT_FALSE(CursorHidden());
  // A second input after the close shows the cursor no further.
  QTest::keyClick(&form, Qt::Key_B);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Inputs, ClosingInput, testing::ValuesIn(kInputCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever a hand-edited file holds, the saver runs in the real loop and the first key ends it,
// within the frame that was waiting, even when that frame's deadline never comes.
struct FileCase {
  const char* name;
  const char* ini;
};

void PrintTo(const FileCase& c, std::ostream* os) {
  *os << c.name;
}

class HostileFile : public SaverWindow, public testing::WithParamInterface<FileCase> {};

TEST_P(HostileFile, RunsAndEndsOnTheFirstKey) {
  TWaylandSaver& form = Open(GetParam().ini);
  int frames = 0;
  int framesAfterClose = 0;
  App()->SetOnIdle([&](bool& done) {
    ++frames;
    if (!form.isVisible())
      ++framesAfterClose;
    form.Effect(done);
  });
  QTimer key;
  key.setSingleShot(true);
  QObject::connect(&key, &QTimer::timeout, [&] { QTest::keyClick(&form, Qt::Key_A); });
  key.start(150);
  // Only a saver that ignores the key ever meets this one.
  bool rescued = false;
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [&] {
    rescued = true;
    form.close();
  });
  rescue.start(20000);

  App()->Run(&form);
  EXPECT_FALSE(rescued);
  EXPECT_FALSE(form.isVisible());
  EXPECT_GE(frames, 1);
  EXPECT_LE(framesAfterClose, 1) << "at most one idle call notices the close, and it draws nothing";
  EXPECT_FALSE(CursorHidden());
}

const FileCase kFileCases[] = {
    {"NegativeDelay", "Delay=-5\n"},
    {"ZeroDelay", "Delay=0\n"},
    {"LargestDelay", "Delay=2147483647\n"},
    {"NegativeThick", "Thick=-3\n"},
    {"ZeroThick", "Thick=0\n"},
    {"HugeThick", "Thick=32767\n"},
    {"TooManyStreaks", "Number=1000\n"},
    {"NegativeNumber", "Number=-7\n"},
    {"ZeroLength", "Length=0\n"},
    {"LongLength", "Length=500\n"},
    {"AllAtOnce", "Number=1000\nLength=500\nDelay=0\nThick=32767\nAllDraw=1\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, HostileFile, testing::ValuesIn(kFileCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
