// A spin edit: an edit box with up and down arrows that step its number by an increment. Typing is
// free; on leaving the box a number outside the bounds is brought to the nearer bound, and any
// other text is left as typed.
#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

class TSpinEdit : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int Increment READ Increment WRITE SetIncrement)
  Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
  Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
  Q_PROPERTY(int Value READ Value WRITE SetValue)
 public:
  explicit TSpinEdit(QWidget* parent = nullptr);

  int Increment() const { return FIncrement; }
  void SetIncrement(int value) { FIncrement = value; }
  int MaxValue() const { return FMaxValue; }
  void SetMaxValue(int value);
  int MinValue() const { return FMinValue; }
  void SetMinValue(int value);
  // The text as a whole number within the bounds; the minimum when the text is not a number.
  int Value() const;
  // Brings the value within the bounds and shows it.
  void SetValue(int value);

  QString Text() const;
  void SetText(const QString& text);
  QLineEdit* Editor() const { return FEdit; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int Clamp(int value) const;
  void Step(int direction);

  QLineEdit* FEdit;
  QToolButton* FUp;
  QToolButton* FDown;
  int FIncrement = 1;
  int FMaxValue = 100;
  int FMinValue = 0;
};
