// The settings dialog: number, length, speed and thickness of the lines.
#pragma once

#include <QWidget>
#include <memory>

namespace Ui {
class SubForm;
}

class TSubForm : public QWidget {
  Q_OBJECT

 public:
  explicit TSubForm(QWidget* parent = nullptr);
  ~TSubForm() override;

 private:
  void FormCreate();

  std::unique_ptr<Ui::SubForm> ui;
};

extern TSubForm* SubForm;
