#include "dialog/sub_form.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

#include "platform/qt/application.h"
#include "platform/qt/fixed_size.h"
#include "ui_sub_form.h"

TSubForm* SubForm = nullptr;

TSubForm::TSubForm(SettingsFiles files, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::SubForm>()), rules_(std::move(files)) {
  ui->setupUi(this);
  // The layout was drawn for classic controls, whose group-box frames run through their
  // captions; with frames drawn below the caption the radio group's row would sit on its frame.
  if (QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"))) {
    classic->setParent(this);
    setStyle(classic);
    for (QWidget* child : findChildren<QWidget*>())
      child->setStyle(classic);
  }
  // A fixed dialog frame: a title and a close button, nothing to resize or maximise with.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  KeepFixedSize(this, size());
  setAttribute(Qt::WA_InputMethodEnabled, false);
  // The bars' hints come up wherever the mouse rests on them, not only while this window has
  // the focus. Qt asks this of the hinted control's window, so it is set here.
  setAttribute(Qt::WA_AlwaysShowToolTips);
  for (QWidget* child : findChildren<QWidget*>())
    child->setAttribute(Qt::WA_InputMethodEnabled, false);

  for (QScrollBar* bar : {ui->scrNumber, ui->scrLength, ui->scrDelay})
    bar->installEventFilter(this);

  connect(ui->scrNumber, &QScrollBar::valueChanged, this, &TSubForm::scrNumberChange);
  connect(ui->scrLength, &QScrollBar::valueChanged, this, &TSubForm::scrNumberChange);
  connect(ui->btnNormal, &QPushButton::clicked, this, &TSubForm::btnNormalClick);
  connect(ui->btnOK, &QPushButton::clicked, this, Guarded([this] { btnOKClick(); }));
  connect(ui->btnCancel, &QPushButton::clicked, this, &TSubForm::btnCancelClick);
  FormCreate();
  // The tab order is a ring; the window opens at its start, the checked thickness.
  ui->rgThick->setFocus();
}

TSubForm::~TSubForm() = default;

// Enter anywhere but on another button presses the default button; a focused button takes
// Enter itself, so this sees only what the scroll bars and radio buttons pass on.
void TSubForm::keyPressEvent(QKeyEvent* event) {
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      ui->btnOK->click();
      return;
    }
  }
  QWidget::keyPressEvent(event);
}

// Qt's horizontal scroll bar takes Left and Right the wrong way round (Right steps toward the
// minimum, against Down and PgDn). Here Left steps toward the bar's left-hand end and Right
// toward its right-hand end, as on any other horizontal scroll bar.
bool TSubForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* bar = qobject_cast<QScrollBar*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (bar && bar->orientation() == Qt::Horizontal &&
        (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)) {
      const bool towardMaximum = (key->key() == Qt::Key_Right) != bar->isRightToLeft();
      bar->triggerAction(towardMaximum ? QAbstractSlider::SliderSingleStepAdd
                                       : QAbstractSlider::SliderSingleStepSub);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TSubForm::FormCreate() {
  Show(rules_.FormCreate());
  App()->SetHintColor(kSubFormHintColor);
}

void TSubForm::Show(const SubFormPositions& positions) {
  ui->scrNumber->setValue(positions.Number);
  ui->scrLength->setValue(positions.Length);
  ui->scrDelay->setValue(positions.Delay);
  ui->rgThick->SetItemIndex(positions.ThickIndex);
  scrNumberChange();
}

SubFormPositions TSubForm::Positions() const {
  return {ui->scrNumber->value(), ui->scrLength->value(), ui->scrDelay->value(),
          ui->rgThick->ItemIndex()};
}

void TSubForm::scrNumberChange() {
  ui->scrNumber->setToolTip(
      QString::fromStdString(TSubFormRules::NumberHint(ui->scrNumber->value())));
  ui->scrLength->setToolTip(
      QString::fromStdString(TSubFormRules::LengthHint(ui->scrLength->value())));
}

void TSubForm::btnNormalClick() {
  Show(TSubFormRules::Normal());
}

void TSubForm::btnOKClick() {
  rules_.Save(Positions());  // throws on a refused write: the dialog stays open
  close();
}

void TSubForm::btnCancelClick() {
  close();
}
