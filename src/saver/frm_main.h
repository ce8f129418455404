// The saver window: black, borderless, over the whole screen and above everything else.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class frmMain;
}

class TfrmMain : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

 private:
  void FormCreate();

  std::unique_ptr<Ui::frmMain> ui;
};

extern TfrmMain* frmMain;
