// The settings dialog on the real form, offscreen: its layout, the way settings map onto the
// controls and back through a real file, and what does and does not save.
#include "dialog/sub_form.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QWindow>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/qt/application.h"
#include "platform/qt/bitmap_button.h"
#include "platform/qt/radio_group.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A dialog on a settings file in a fresh directory, optionally written beforehand.
class Dialog : public testing::Test {
 public:
  void Open(const std::optional<std::string>& content = std::nullopt) {
    if (content)
      WriteFile(path, *content);
    form = std::make_unique<TSubForm>(path);
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  }

  template <typename T = QWidget>
  T* Get(const char* name) const {
    T* widget = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QScrollBar* Bar(const char* name) const { return Get<QScrollBar>(name); }
  TRadioGroup* Thick() const { return Get<TRadioGroup>("rgThick"); }
  void Click(const char* button) const { QTest::mouseClick(Get(button), Qt::LeftButton); }

  QTemporaryDir dir;
  std::string path = (fs::path(dir.path().toStdString()) / "quorix.ini").string();
  std::unique_ptr<TSubForm> form;
};

// Qt Test's name for a key; Qt hands the text over for us to free.
std::string KeyName(Qt::Key key) {
  const std::unique_ptr<char[]> name(QTest::toString(key));
  return name.get();
}

const char* const kDefaults = "[Quorix]\nNumber=15\nLength=10\nDelay=30\nThick=1\nAllDraw=0\n";

}  // namespace

TEST_F(Dialog, WindowIsAFixedJapaneseDialog) {
  Open();
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("スクリーンセーバーの設定"));
  EXPECT_EQ(form->size(), QSize(331, 214));
  EXPECT_EQ(form->minimumSize(), QSize(331, 214));
  EXPECT_EQ(form->maximumSize(), QSize(331, 214));
  EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(form->testAttribute(Qt::WA_InputMethodEnabled));
  for (QWidget* child : form->findChildren<QWidget*>())
    EXPECT_FALSE(child->testAttribute(Qt::WA_InputMethodEnabled))
        << child->objectName().toStdString();
  EXPECT_EQ(form->font().family(), "System");
  EXPECT_EQ(form->font().pixelSize(), 13);
  EXPECT_EQ(App()->HintColor(), 0x00FFFF00u);
}

// Whatever resizes the window from outside, as a window manager may, it goes back to its size
// and its normal state.
TEST_F(Dialog, WindowGoesBackToItsSizeWhenResizedFromOutside) {
  struct Case {
    const char* how;
    void (*resize)(TSubForm&);
  };
  const Case cases[] = {
      {"resized", [](TSubForm& f) { f.windowHandle()->resize(600, 500); }},
      {"maximised", [](TSubForm& f) { f.windowHandle()->showMaximized(); }},
      {"full screen", [](TSubForm& f) { f.windowHandle()->showFullScreen(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open();
    c.resize(*form);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          return form->windowState() == Qt::WindowNoState && form->size() == QSize(331, 214) &&
                 form->windowHandle()->geometry().size() == QSize(331, 214);
        },
        5000))
        << form->width() << "x" << form->height() << " state " << int(form->windowState());
  }
}

TEST_F(Dialog, EveryControlHasItsPlaceTextAndRange) {
  struct Case {
    const char* name;
    const char* className;
    const char* parent;
    QRect geometry;
    const char* text;  // caption, label text, or the radio items joined by "|"
    int minimum = 0, maximum = 0;
  };
  const Case cases[] = {
      {"GroupBox1", "QGroupBox", "SubForm", {16, 8, 209, 49}, "線の数"},
      {"Label3", "QLabel", "GroupBox1", {16, 24, 12, 12}, "少"},
      {"scrNumber", "QScrollBar", "GroupBox1", {40, 24, 129, 12}, "", 1, 30},
      {"Label4", "QLabel", "GroupBox1", {176, 24, 12, 12}, "多"},
      {"GroupBox2", "QGroupBox", "SubForm", {16, 64, 209, 49}, "線の長さ"},
      {"Label5", "QLabel", "GroupBox2", {16, 24, 12, 12}, "短"},
      {"scrLength", "QScrollBar", "GroupBox2", {40, 24, 129, 12}, "", 2, 50},
      {"Label6", "QLabel", "GroupBox2", {176, 24, 12, 12}, "長"},
      {"GroupBox3", "QGroupBox", "SubForm", {16, 120, 209, 49}, "動作速度"},
      {"Label1", "QLabel", "GroupBox3", {16, 24, 12, 12}, "遅"},
      {"scrDelay", "QScrollBar", "GroupBox3", {40, 24, 129, 12}, "", 0, 100},
      {"Label2", "QLabel", "GroupBox3", {176, 24, 12, 12}, "速"},
      {"rgThick", "TRadioGroup", "SubForm", {24, 176, 193, 33}, "線の太さ|細い|普通|太い"},
      {"btnOK", "TBitBtn", "SubForm", {240, 24, 81, 25}, "設定"},
      {"btnCancel", "TBitBtn", "SubForm", {240, 56, 81, 25}, "ｷｬﾝｾﾙ"},
      {"btnNormal", "TBitBtn", "SubForm", {240, 88, 81, 25}, "標準に戻す"},
      {"imgIcon", "QLabel", "SubForm", {264, 136, 32, 32}, ""},
      {"Label7", "QLabel", "SubForm", {240, 168, 73, 30}, " Quorix Ver." QUORIX_VERSION},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget* widget = Get(c.name);
    ASSERT_NE(widget, nullptr);
    EXPECT_STREQ(widget->metaObject()->className(), c.className);
    EXPECT_EQ(widget->parentWidget()->objectName(), c.parent);
    EXPECT_EQ(widget->geometry(), c.geometry);
    QString text;
    if (auto* group = qobject_cast<TRadioGroup*>(widget)) {
      QStringList parts{group->title()};
      for (int i = 0; i < group->Items().size(); ++i)
        parts << group->Button(i)->text();
      text = parts.join('|');
      EXPECT_EQ(group->Columns(), 3);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
      text = box->title();
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
      text = button->text();
    } else if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
      EXPECT_EQ(bar->orientation(), Qt::Horizontal);
      EXPECT_EQ(bar->minimum(), c.minimum);
      EXPECT_EQ(bar->maximum(), c.maximum);
      EXPECT_EQ(bar->singleStep(), 1);
      EXPECT_EQ(bar->pageStep(), 1);
    }
    EXPECT_EQ(text, QString::fromUtf8(c.text));
  }

  EXPECT_TRUE(Get<QPushButton>("btnOK")->isDefault());
  EXPECT_FALSE(Get<QPushButton>("btnOK")->icon().isNull());
  EXPECT_FALSE(Get<QPushButton>("btnCancel")->icon().isNull());
  EXPECT_TRUE(Get<QPushButton>("btnNormal")->icon().isNull());
  EXPECT_EQ(Get<QLabel>("imgIcon")->pixmap().size(), QSize(32, 32));
  EXPECT_TRUE(Get<QLabel>("Label7")->wordWrap());
  EXPECT_TRUE(Bar("scrDelay")->toolTip().isEmpty());
}

TEST_F(Dialog, FontsFollowTheirBoxOrTheWindow) {
  struct Case {
    const char* name;
    const char* family;
    int pixelSize;
    bool boldItalic;
  };
  const char* gothic = "ＭＳ ゴシック";
  const Case cases[] = {
      {"GroupBox1", gothic, 12, false}, {"Label3", gothic, 12, false},
      {"Label6", gothic, 12, false},    {"GroupBox3", gothic, 12, false},
      {"rgThick", gothic, 12, false},   {"btnNormal", gothic, 12, false},
      {"btnOK", "System", 13, false},   {"btnCancel", "System", 13, false},
      {"Label7", gothic, 15, true},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QFont font = Get(c.name)->font();
    EXPECT_EQ(font.family(), QString::fromUtf8(c.family));
    EXPECT_EQ(font.pixelSize(), c.pixelSize);
    EXPECT_EQ(font.bold(), c.boldItalic);
    EXPECT_EQ(font.italic(), c.boldItalic);
  }
  // The names above are only names: every text must come out in an installed Japanese font.
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    EXPECT_TRUE(QFontInfo(widget->font()).family().contains("Gothic", Qt::CaseInsensitive) ||
                QFontInfo(widget->font()).family().contains("CJK"))
        << widget->objectName().toStdString() << ": "
        << QFontInfo(widget->font()).family().toStdString();
  }
}

// The hint pops up in the application's aqua hint window; the speed bar has none.
TEST_F(Dialog, HintsPopUpInAqua) {
  struct Case {
    const char* bar;
    const char* hint;  // nullptr: no hint window
  };
  const Case cases[] = {{"scrNumber", "16本"}, {"scrLength", "10節"}, {"scrDelay", nullptr}};
  auto shownTip = []() -> QWidget* {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->inherits("QTipLabel") && widget->isVisible())
        return widget;
    }
    return nullptr;
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bar);
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownTip() == nullptr; }, 5000));
    QScrollBar* bar = Bar(c.bar);
    const QPoint at = bar->rect().center();
    QHelpEvent help(QEvent::ToolTip, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &help);
    QWidget* tip = shownTip();
    if (!c.hint) {
      EXPECT_EQ(tip, nullptr);
      continue;
    }
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(QToolTip::text(), QString::fromUtf8(c.hint));
    const QImage image = tip->grab().toImage();
    EXPECT_EQ(image.pixel(3, 3) & RGB_MASK, qRgb(0, 0xFF, 0xFF) & RGB_MASK);
  }
  QToolTip::hideText();
}

// Resting the mouse on a bar brings its hint up whether the dialog is the active window or not
// (another window, such as the desktop's, may hold the focus while the user points at it).
TEST_F(Dialog, HintsPopUpWhereTheMouseRestsEvenWhenAnotherWindowIsActive) {
  struct Case {
    const char* bar;
    bool active;
    const char* hint;
  };
  const Case cases[] = {
      {"scrNumber", false, "16本"}, {"scrLength", false, "10節"}, {"scrNumber", true, "16本"}};
  Open();
  QWidget other;
  other.setGeometry(form->geometry().translated(form->width() + 20, 0));
  other.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bar) + (c.active ? " active" : " inactive"));
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    QWidget* active = c.active ? static_cast<QWidget*>(form.get()) : &other;
    QApplication::setActiveWindow(active);
    ASSERT_TRUE(QTest::qWaitForWindowActive(active));
    ASSERT_EQ(form->isActiveWindow(), c.active);
    QScrollBar* bar = Bar(c.bar);
    QTest::mouseMove(Get("Label7"));
    QTest::mouseMove(bar, bar->rect().center());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QToolTip::isVisible() && QToolTip::text() == QString::fromUtf8(c.hint); },
        5000))
        << QToolTip::text().toStdString();
  }
  QToolTip::hideText();
}

// The radio group is one stop, at its checked button (the first when none is checked).
TEST_F(Dialog, TabGoesFromTheRadioGroupThroughTheBarsToTheButtons) {
  struct Case {
    const char* stored;
    int stop;
  };
  const Case cases[] = {
      {"[Quorix]\nThick=1\n", 0}, {"[Quorix]\nThick=3\n", 2}, {"[Quorix]\nThick=0\n", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Open(c.stored);
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    std::vector<std::string> seen;
    for (int i = 0; i < 8; ++i) {
      QWidget* focus = QApplication::focusWidget();
      ASSERT_NE(focus, nullptr);
      if (focus->parentWidget() == Thick()) {
        EXPECT_EQ(focus, Thick()->Button(c.stop));
        seen.push_back("rgThick");
      } else {
        seen.push_back(focus->objectName().toStdString());
      }
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    const std::vector<std::string> expected = {"rgThick", "scrNumber", "scrLength", "scrDelay",
                                               "btnOK",   "btnCancel", "btnNormal", "rgThick"};
    EXPECT_EQ(seen, expected);
  }
}

// Each stored file, what the controls show, and what OK then writes back.
TEST_F(Dialog, SettingsMapOntoTheControlsAndBack) {
  struct Case {
    const char* stored;  // nullptr: no file
    int number, length, delay, thickIndex;
    const char* numberHint;
    const char* lengthHint;
    Settings saved;
  };
  const Case cases[] = {
      {nullptr, 16, 10, 71, 0, "16本", "10節", {15, 10, 30, 1, false}},
      {"[Quorix]\nNumber=40\n", 30, 10, 71, 0, "30本", "10節", {29, 10, 30, 1, false}},
      {"[Quorix]\nNumber=-7\nLength=1\n", 1, 2, 71, 0, "1本", "2節", {0, 2, 30, 1, false}},
      {"[Quorix]\nLength=99\n", 16, 50, 71, 0, "16本", "50節", {15, 50, 30, 1, false}},
      {"[Quorix]\nDelay=200\n", 16, 10, 0, 0, "16本", "10節", {15, 10, 101, 1, false}},
      {"[Quorix]\nDelay=0\n", 16, 10, 100, 0, "16本", "10節", {15, 10, 1, 1, false}},
      {"[Quorix]\nDelay=-2147483648\n", 16, 10, 100, 0, "16本", "10節", {15, 10, 1, 1, false}},
      {"[Quorix]\nThick=0\n", 16, 10, 71, -1, "16本", "10節", {15, 10, 30, 0, false}},
      {"[Quorix]\nThick=-4\n", 16, 10, 71, -1, "16本", "10節", {15, 10, 30, 0, false}},
      {"[Quorix]\nThick=9\n", 16, 10, 71, 2, "16本", "10節", {15, 10, 30, 3, false}},
      {"[Quorix]\nNumber=4\nLength=20\nDelay=5\nThick=2\nAllDraw=1\n",
       5,
       20,
       96,
       1,
       "5本",
       "20節",
       {4, 20, 5, 2, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "no file");
    fs::remove(path);
    if (c.stored) {
      Open(c.stored);
    } else {
      Open();
    }
    EXPECT_EQ(Bar("scrNumber")->value(), c.number);
    EXPECT_EQ(Bar("scrLength")->value(), c.length);
    EXPECT_EQ(Bar("scrDelay")->value(), c.delay);
    EXPECT_EQ(Thick()->ItemIndex(), c.thickIndex);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(Thick()->Button(i)->isChecked(), i == c.thickIndex);
    EXPECT_EQ(Bar("scrNumber")->toolTip(), QString::fromUtf8(c.numberHint));
    EXPECT_EQ(Bar("scrLength")->toolTip(), QString::fromUtf8(c.lengthHint));

    Click("btnOK");
    EXPECT_FALSE(form->isVisible());
    const Settings saved = LoadSaverSettings(path);
    EXPECT_EQ(saved.Number, c.saved.Number);
    EXPECT_EQ(saved.Length, c.saved.Length);
    EXPECT_EQ(saved.Delay, c.saved.Delay);
    EXPECT_EQ(saved.Thick, c.saved.Thick);
    EXPECT_FALSE(saved.AllDraw);
  }
}

TEST_F(Dialog, OkWithNothingChangedWritesAllFiveKeys) {
  Open();
  Click("btnOK");
  EXPECT_EQ(ReadFile(path), kDefaults);
}

TEST_F(Dialog, NormalRestoresTheStandardPositionsWithoutSaving) {
  struct Case {
    const char* how;
    void (*close)(Dialog&);
  };
  const Case cases[] = {
      {"Cancel", [](Dialog& d) { d.Click("btnCancel"); }},
      {"window closed", [](Dialog& d) { d.form->close(); }},
  };
  const std::string stored =
      "; mine\r\n[Quorix]\r\nNumber=3\r\nLength=44\r\nDelay=7\r\nThick=3\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    Open(stored);
    const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(path, past);
    Click("btnNormal");
    EXPECT_EQ(Bar("scrNumber")->value(), 16);
    EXPECT_EQ(Bar("scrLength")->value(), 10);
    EXPECT_EQ(Bar("scrDelay")->value(), 71);
    EXPECT_EQ(Thick()->ItemIndex(), 0);
    EXPECT_EQ(Bar("scrNumber")->toolTip(), QString::fromUtf8("16本"));
    EXPECT_EQ(Bar("scrLength")->toolTip(), QString::fromUtf8("10節"));
    c.close(*this);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(ReadFile(path), stored);
    EXPECT_EQ(fs::last_write_time(path), past);
  }
}

TEST_F(Dialog, DraggingTheLengthBarUpdatesOnlyItsHint) {
  Open();
  QScrollBar* bar = Bar("scrLength");
  QStyleOptionSlider option;
  option.initFrom(bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar->orientation();
  option.minimum = bar->minimum();
  option.maximum = bar->maximum();
  option.sliderPosition = option.sliderValue = bar->value();
  option.singleStep = bar->singleStep();
  option.pageStep = bar->pageStep();
  const QPoint handle =
      bar->style()
          ->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar)
          .center();
  QTest::mousePress(bar, Qt::LeftButton, {}, handle);
  for (int x = handle.x(); x <= bar->width() + 20; x += 10)
    QTest::mouseMove(bar, QPoint(x, handle.y()));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() + 20, handle.y()));
  EXPECT_EQ(bar->value(), 50);
  EXPECT_EQ(bar->toolTip(), QString::fromUtf8("50節"));
  EXPECT_EQ(Bar("scrNumber")->toolTip(), QString::fromUtf8("16本"));
}

// Enter presses 設定 from every control but the other two buttons, which take it themselves.
TEST_F(Dialog, EnterPressesOkUnlessAnotherButtonHasTheFocus) {
  struct Case {
    const char* control;
    Qt::Key key;
    bool saves;
  };
  const Case cases[] = {
      {"rgThick", Qt::Key_Return, true},    {"scrNumber", Qt::Key_Return, true},
      {"scrLength", Qt::Key_Enter, true},   {"scrDelay", Qt::Key_Return, true},
      {"btnOK", Qt::Key_Return, true},      {"btnCancel", Qt::Key_Return, false},
      {"btnNormal", Qt::Key_Return, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    fs::remove(path);
    Open();
    QWidget* target = std::string(c.control) == "rgThick" ? Thick()->Button(0) : Get(c.control);
    const Qt::KeyboardModifiers modifiers =
        c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, c.key, modifiers);
    EXPECT_EQ(fs::exists(path), c.saves);
    EXPECT_EQ(form->isVisible(), std::string(c.control) == "btnNormal");
  }
}

// The keys a focused scroll bar takes: Left, Up and PgUp step toward 少 / 短 / 遅, Right, Down
// and PgDn toward 多 / 長 / 速, Home and End go to the ends; Enter then saves the new position.
TEST_F(Dialog, KeysStepEveryBarTowardItsRightHandLabel) {
  struct Track {
    const char* name;
    int start, min, max;            // from the standard settings
    int (*saved)(const Settings&);  // the bar's position as the file has it
  };
  const Track bars[] = {
      {"scrNumber", 16, 1, 30, [](const Settings& s) { return s.Number + 1; }},
      {"scrLength", 10, 2, 50, [](const Settings& s) { return int{s.Length}; }},
      {"scrDelay", 71, 0, 100, [](const Settings& s) { return 101 - s.Delay; }},
  };
  enum Move { kBack, kOn, kMin, kMax };
  const std::pair<Qt::Key, Move> keys[] = {
      {Qt::Key_Left, kBack},   {Qt::Key_Right, kOn},    {Qt::Key_Up, kBack},  {Qt::Key_Down, kOn},
      {Qt::Key_PageUp, kBack}, {Qt::Key_PageDown, kOn}, {Qt::Key_Home, kMin}, {Qt::Key_End, kMax},
  };
  for (const Track& b : bars) {
    for (const auto& [key, move] : keys) {
      SCOPED_TRACE(std::string(b.name) + " " + KeyName(key));
      fs::remove(path);
      Open();
      QScrollBar* bar = Bar(b.name);
      bar->setFocus();
      QTest::keyClick(bar, key);
      const int expected = move == kBack  ? b.start - 1
                           : move == kOn  ? b.start + 1
                           : move == kMin ? b.min
                                          : b.max;
      EXPECT_EQ(bar->value(), expected);
      QTest::keyClick(bar, Qt::Key_Return);
      ASSERT_FALSE(form->isVisible());
      EXPECT_EQ(b.saved(LoadSaverSettings(path)), expected);
    }
  }
}

TEST_F(Dialog, FailedSaveShowsTheErrorAndStaysOpenForAnotherTry) {
  // Root ignores permission bits, so the directory the file would go in is a regular file.
  const fs::path blocker = fs::path(dir.path().toStdString()) / "afile";
  WriteFile(blocker, "not a directory");
  path = (blocker / "quorix.ini").string();
  std::vector<QString> shown;
  App()->SetErrorPresenter([&](const QString&, const QString& text) { shown.push_back(text); });
  Open();
  Click("btnOK");
  App()->SetErrorPresenter(nullptr);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], QString::fromStdString(path) + QString::fromUtf8(" に書き込めません。"));
  EXPECT_TRUE(form->isVisible());

  fs::remove(blocker);
  fs::create_directory(blocker);
  Click("btnOK");
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(ReadFile(path), kDefaults);
}

// Every arrow moves the thickness to the next or previous item, round the ends as Windows radio
// groups go; with none checked, any arrow checks 細い. Enter then saves what the arrow chose.
TEST_F(Dialog, ArrowsMoveTheThicknessRoundTheGroup) {
  struct Case {
    int stored;  // Thick in the file
    Qt::Key key;
    int index;  // checked afterwards
  };
  const Case cases[] = {
      {1, Qt::Key_Right, 1}, {1, Qt::Key_Down, 1}, {2, Qt::Key_Left, 0}, {2, Qt::Key_Up, 0},
      {3, Qt::Key_Right, 0}, {3, Qt::Key_Down, 0}, {1, Qt::Key_Left, 2}, {1, Qt::Key_Up, 2},
      {0, Qt::Key_Right, 0}, {0, Qt::Key_Down, 0}, {0, Qt::Key_Left, 0}, {-3, Qt::Key_Up, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("Thick=" + std::to_string(c.stored) + " " + KeyName(c.key));
    Open("[Quorix]\nThick=" + std::to_string(c.stored) + "\n");
    QRadioButton* stop = Thick()->Button(std::max(Thick()->ItemIndex(), 0));
    QTest::keyClick(stop, c.key);
    EXPECT_EQ(Thick()->ItemIndex(), c.index);
    EXPECT_EQ(form->focusWidget(), Thick()->Button(c.index));
    QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    ASSERT_FALSE(form->isVisible());
    EXPECT_EQ(LoadSaverSettings(path).Thick, c.index + 1);
  }
}

TEST(RadioGroup, ClearedGroupStaysExclusive) {
  TRadioGroup group;
  group.SetItems({"a", "b", "c"});
  struct Case {
    int set, expected;
  };
  const Case cases[] = {{1, 1}, {-1, -1}, {-4, -1}, {9, 2}, {0, 0}};
  for (const Case& c : cases) {
    group.SetItemIndex(c.set);
    EXPECT_EQ(group.ItemIndex(), c.expected) << c.set;
  }
  group.SetItemIndex(-1);
  group.Button(1)->click();
  group.Button(2)->click();
  EXPECT_FALSE(group.Button(1)->isChecked());
  EXPECT_EQ(group.ItemIndex(), 2);
}

// The glyph's left half shows while enabled, the right half while disabled, and the colour of
// the bottom-left pixel is never painted.
TEST(BitmapButton, ShowsTheNormalOrGreyedHalfWithoutItsBackground) {
  struct Case {
    const char* glyph;
    int size;
    QRgb ink;  // a colour only the normal half has
  };
  const Case cases[] = {{":/tick.xpm", 16, qRgb(0xFF, 0, 0)},
                        {":/cross.xpm", 18, qRgb(0x8B, 0, 0)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glyph);
    TBitBtn button;
    button.SetGlyph(c.glyph);
    EXPECT_EQ(button.iconSize(), QSize(c.size, c.size));
    auto colours = [&](QIcon::Mode mode) {
      const QImage image = button.icon().pixmap(button.iconSize(), 1.0, mode).toImage();
      EXPECT_EQ(image.size(), QSize(c.size, c.size));
      EXPECT_EQ(qAlpha(image.pixel(0, c.size - 1)), 0);
      std::set<QRgb> seen;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qAlpha(image.pixel(x, y)) == 255)
            seen.insert(image.pixel(x, y) & RGB_MASK);
      return seen;
    };
    const std::set<QRgb> normal = colours(QIcon::Normal);
    const std::set<QRgb> greyed = colours(QIcon::Disabled);
    EXPECT_TRUE(normal.count(c.ink & RGB_MASK));
    EXPECT_FALSE(greyed.count(c.ink & RGB_MASK));
    EXPECT_TRUE(greyed.count(qRgb(0x80, 0x80, 0x80) & RGB_MASK));
    EXPECT_FALSE(normal.count(qRgb(0x80, 0x80, 0) & RGB_MASK));
  }
}
