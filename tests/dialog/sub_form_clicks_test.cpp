// The clicks of click_cases.txt on the toolkit's form, with the settings file each must leave.
// The Windows dialog's test plays the same table, so the two views cannot drift apart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/sub_form.h"
#include "platform/qt/radio_group.h"

namespace fs = std::filesystem;

namespace {

struct ClickCase {
  std::string name;
  std::string before;  // "-": no file
  std::vector<std::string> clicks;
  std::string after;  // "-": no file, "=": as before
};

std::string Unescaped(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size() && (text[i + 1] == 'n' || text[i + 1] == 'r')) {
      out += text[++i] == 'n' ? '\n' : '\r';
      continue;
    }
    out += text[i];
  }
  return out;
}

std::vector<ClickCase> ReadCases() {
  std::ifstream in(QUORIX_CLICK_CASES);
  std::vector<ClickCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::vector<std::string> fields;
    for (size_t at = 0;;) {
      const size_t bar = line.find(" | ", at);
      fields.push_back(line.substr(at, bar - at));
      if (bar == std::string::npos)
        break;
      at = bar + 3;
    }
    if (fields.size() != 4) {
      ADD_FAILURE() << "not four fields: " << line;
      continue;
    }
    std::istringstream clicks(fields[2]);
    std::vector<std::string> steps;
    for (std::string step; clicks >> step;)
      steps.push_back(step);
    cases.push_back({fields[0], fields[1] == "-" ? fields[1] : Unescaped(fields[1]), steps,
                     fields[3] == "-" || fields[3] == "=" ? fields[3] : Unescaped(fields[3])});
  }
  return cases;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Play(TSubForm& form, const std::string& step) {
  const size_t equals = step.find('=');
  const std::string name = step.substr(0, equals);
  const int value = equals == std::string::npos ? 0 : std::stoi(step.substr(equals + 1));
  const auto find = [&](const char* object) {
    QWidget* widget = form.findChild<QWidget*>(QString::fromLatin1(object));
    EXPECT_NE(widget, nullptr) << object;
    return widget;
  };
  if (name == "number" || name == "length" || name == "delay") {
    const std::string bar = "scr" + std::string(1, char(name[0] - 'a' + 'A')) + name.substr(1);
    auto* scroll = qobject_cast<QScrollBar*>(find(bar.c_str()));
    // What a drag does: the slider moves and, tracking, the value with it.
    scroll->setSliderDown(true);
    scroll->setSliderPosition(value);
    scroll->setSliderDown(false);
  } else if (name == "thick") {
    const QList<QRadioButton*> items = find("rgThick")->findChildren<QRadioButton*>();
    ASSERT_LT(value, items.size());
    QTest::mouseClick(items[value], Qt::LeftButton);
  } else if (name == "ok" || name == "cancel" || name == "normal") {
    const char* button = name == "ok" ? "btnOK" : name == "cancel" ? "btnCancel" : "btnNormal";
    QTest::mouseClick(find(button), Qt::LeftButton);
  } else if (name == "enter" || name == "tab" || name == "left" || name == "right") {
    const Qt::Key key = name == "enter"  ? Qt::Key_Return
                        : name == "tab"  ? Qt::Key_Tab
                        : name == "left" ? Qt::Key_Left
                                         : Qt::Key_Right;
    QWidget* focus = form.focusWidget();
    QTest::keyClick(focus ? focus : &form, key);
  } else if (name == "close") {
    form.close();
  } else {
    ADD_FAILURE() << "unknown click " << step;
  }
}

}  // namespace

TEST(SubFormClicks, EachCaseOfTheSharedTableLeavesItsFile) {
  const std::vector<ClickCase> cases = ReadCases();
  ASSERT_GE(cases.size(), 5u) << "click_cases.txt not found or empty";
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const fs::path path = fs::path(dir.path().toStdString()) / "quorix.ini";
    if (c.before != "-")
      std::ofstream(path, std::ios::binary) << c.before;
    TSubForm form(path.string());
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    for (const std::string& step : c.clicks)
      Play(form, step);
    EXPECT_FALSE(form.isVisible()) << "the dialog is still open";
    if (c.after == "-") {
      EXPECT_FALSE(fs::exists(path));
    } else {
      ASSERT_TRUE(fs::exists(path));
      EXPECT_EQ(ReadFile(path), c.after == "=" ? c.before : c.after);
    }
  }
}
