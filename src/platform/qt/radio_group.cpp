#include "platform/qt/radio_group.h"

#include <QEvent>
#include <QKeyEvent>
#include <QRadioButton>
#include <algorithm>

TRadioGroup::TRadioGroup(QWidget* parent) : QGroupBox(parent) {}

void TRadioGroup::SetItems(const QStringList& items) {
  for (QRadioButton* button : buttons_)
    delete button;
  buttons_.clear();
  items_ = items;
  for (const QString& text : items_) {
    auto* button = new QRadioButton(text, this);
    button->setAttribute(Qt::WA_InputMethodEnabled, false);
    button->installEventFilter(this);
    connect(button, &QRadioButton::toggled, this, [this] { UpdateTabStop(); });
    button->show();
    buttons_.push_back(button);
  }
  ArrangeButtons();
  UpdateTabStop();
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  ArrangeButtons();
}

int TRadioGroup::ItemIndex() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked())
      return static_cast<int>(i);
  }
  return -1;
}

void TRadioGroup::SetItemIndex(int index) {
  index = std::clamp(index, -1, static_cast<int>(buttons_.size()) - 1);
  if (index >= 0) {
    buttons_[index]->setChecked(true);
    return;
  }
  // Auto-exclusive buttons refuse to uncheck the last checked one; lift that while clearing.
  for (QRadioButton* button : buttons_) {
    if (!button->isChecked())
      continue;
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(true);
  }
}

void TRadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  ArrangeButtons();
}

void TRadioGroup::changeEvent(QEvent* event) {
  QGroupBox::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    ArrangeButtons();
}

// Qt's own arrow handling moves by the buttons' places on screen, so Up and Down find nothing
// in a single row, and it checks nothing while no button is checked. The group moves in item
// order instead.
bool TRadioGroup::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers == Qt::NoModifier) {
      switch (key->key()) {
        case Qt::Key_Right:
        case Qt::Key_Down:
          Step(+1);
          return true;
        case Qt::Key_Left:
        case Qt::Key_Up:
          Step(-1);
          return true;
        default:
          break;
      }
    }
  }
  return QGroupBox::eventFilter(watched, event);
}

void TRadioGroup::Step(int by) {
  const int count = static_cast<int>(buttons_.size());
  if (count == 0)
    return;
  const int checked = ItemIndex();
  const int next = checked < 0 ? 0 : (checked + by + count) % count;
  buttons_[next]->setFocus(Qt::TabFocusReason);
  buttons_[next]->click();
}

// Columns share the width less a small margin each side; rows share the height below the
// caption, and what does not divide evenly goes half above, half below.
void TRadioGroup::ArrangeButtons() {
  if (buttons_.empty())
    return;
  const int count = static_cast<int>(buttons_.size());
  const int perColumn = (count + columns_ - 1) / columns_;
  const int captionHeight = fontMetrics().height();
  const int buttonWidth = (width() - 10) / columns_;
  const int rowsHeight = height() - captionHeight - 5;
  const int buttonHeight = rowsHeight / perColumn;
  const int top = captionHeight + 1 + (rowsHeight % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    buttons_[i]->setGeometry((i / perColumn) * buttonWidth + 8,
                             (i % perColumn) * buttonHeight + top, buttonWidth, buttonHeight);
  }
}

void TRadioGroup::UpdateTabStop() {
  const int checked = ItemIndex();
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    const bool stop = i == std::max(checked, 0);
    buttons_[i]->setFocusPolicy(stop ? Qt::StrongFocus : Qt::ClickFocus);
    // Focusing the group, or naming it in a tab order, means its tab-stop button.
    if (stop)
      setFocusProxy(buttons_[i]);
  }
}
