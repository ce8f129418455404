#include "settings/sub_form.h"

#include "ui_sub_form.h"

TSubForm* SubForm = nullptr;

TSubForm::TSubForm(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::SubForm>()) {
  ui->setupUi(this);
  FormCreate();
}

TSubForm::~TSubForm() = default;

void TSubForm::FormCreate() {}
