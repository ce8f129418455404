// A group box holding one radio button per item, laid out in columns.
//
// What the rest of the program may rely on:
// - Items (set once, from the form) makes one button per text; Columns spreads them over that
//   many columns, filled top to bottom.
// - ItemIndex() is the checked button's index, or -1 when none is checked. SetItemIndex clamps
//   into -1..count-1; -1 unchecks every button.
// - Tab enters the group at the checked button (the first one when none is). Right and Down check
//   the next button, Left and Up the previous one, going round from the last to the first and
//   back; with none checked, any arrow checks the first.
#pragma once

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QRadioButton;

class TRadioGroup : public QGroupBox {
  Q_OBJECT
  Q_PROPERTY(QStringList Items READ Items WRITE SetItems)
  Q_PROPERTY(int Columns READ Columns WRITE SetColumns)
  Q_PROPERTY(int ItemIndex READ ItemIndex WRITE SetItemIndex)

 public:
  explicit TRadioGroup(QWidget* parent = nullptr);

  QStringList Items() const { return items_; }
  void SetItems(const QStringList& items);
  int Columns() const { return columns_; }
  void SetColumns(int columns);

  int ItemIndex() const;
  void SetItemIndex(int index);

  QRadioButton* Button(int index) const { return buttons_.at(index); }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ArrangeButtons();
  void UpdateTabStop();
  void Step(int by);

  QStringList items_;
  int columns_ = 1;
  std::vector<QRadioButton*> buttons_;
};
