// The settings dialog: number, length, speed and thickness of the lines.
//
// It is the program's main window: it loads four settings from `files.Read` when built, and
// writes all five to `files.Save` when 設定 is pressed, then closes. Cancel, or any other way of
// closing it, writes nothing. A failed write is shown by the application frame and leaves it open.
#pragma once

#include <QWidget>
#include <memory>
#include <string>

#include "dialog/sub_form_rules.h"
#include "settings/settings_location.h"

namespace Ui {
class SubForm;
}

class TSubForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSubForm(SettingsFiles files = CurrentSettingsFiles(), QWidget* parent = nullptr);
  ~TSubForm() override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormCreate();
  void Show(const SubFormPositions& positions);
  SubFormPositions Positions() const;
  void scrNumberChange();
  void btnNormalClick();
  void btnOKClick();
  void btnCancelClick();

  std::unique_ptr<Ui::SubForm> ui;
  TSubFormRules rules_;
};

extern TSubForm* SubForm;
