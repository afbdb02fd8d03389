/*
 * Joins a line edit to two auto-repeating arrow buttons; the edit's text is the only place the
 * number is kept. Value parses and clamps that text at each read, and SetValue writes a clamped
 * number back. Step goes through both, for the arrow buttons as well as for the Up and Down keys,
 * which the event filter takes before the edit sees them.
 */
#include "SpinEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace {

// A whole decimal number, blanks around it allowed.
bool ParseNumber(const QString& text, int& number) {
  bool ok = false;
  number = text.trimmed().toInt(&ok, 10);
  return ok;
}

}  // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QWidget(parent),
      FEdit(new QLineEdit(this)),
      FUp(new QToolButton(this)),
      FDown(new QToolButton(this)) {
  auto* buttons = new QVBoxLayout;
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  for (QToolButton* button : {FUp, FDown}) {
    // Clicking an arrow leaves the focus in the edit, so stepping does not set off the FocusOut
    // check.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRepeat(true);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    button->setFixedWidth(16);
    buttons->addWidget(button);
  }
  FUp->setArrowType(Qt::UpArrow);
  FDown->setArrowType(Qt::DownArrow);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FEdit);
  layout->addLayout(buttons);
  setFocusProxy(FEdit);
  setFocusPolicy(Qt::StrongFocus);
  FEdit->installEventFilter(this);
  connect(FUp, &QToolButton::clicked, this, [this] { Step(1); });
  connect(FDown, &QToolButton::clicked, this, [this] { Step(-1); });
  SetValue(0);
}

int TSpinEdit::Clamp(int value) const {
  if (FMaxValue < FMinValue) return value;  // bounds not set yet
  return qBound(FMinValue, value, FMaxValue);
}

void TSpinEdit::SetMaxValue(int value) {
  FMaxValue = value;
  // Writing the value back applies the new bound at once: with the text "80", a maximum of 50
  // shows 50. Text that is no number turns into the minimum.
  SetValue(Value());
}

void TSpinEdit::SetMinValue(int value) {
  FMinValue = value;
  SetValue(Value());
}

int TSpinEdit::Value() const {
  int number = 0;
  // A number too large for an int fails to parse as well, and so reads as the minimum.
  return ParseNumber(FEdit->text(), number) ? Clamp(number) : FMinValue;
}

void TSpinEdit::SetValue(int value) { FEdit->setText(QString::number(Clamp(value))); }

QString TSpinEdit::Text() const { return FEdit->text(); }

void TSpinEdit::SetText(const QString& text) { FEdit->setText(text); }

void TSpinEdit::Step(int direction) {
  // The sum is taken in 64 bits, so a step past INT_MAX cannot overflow; SetValue then applies the
  // bounds. From 98 by 5 with a maximum of 100, 103 becomes 100.
  const long long next =
      static_cast<long long>(Value()) + static_cast<long long>(direction) * FIncrement;
  SetValue(int(std::clamp<long long>(next, INT_MIN, INT_MAX)));
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FEdit && event->type() == QEvent::FocusOut) {
    int number = 0;
    // The event goes on to the edit afterwards, which still has to handle losing the focus.
    if (ParseNumber(FEdit->text(), number) && Clamp(number) != number) SetValue(number);
  } else if (watched == FEdit && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up ? 1 : -1);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}
