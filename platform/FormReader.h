// Creates a form's components from its description and applies their stored settings in the order
// written. Our own components publish their settings as Qt properties; plain Qt widgets take their
// own Qt properties by name, plus a few that every control has (bounds, colour, font, tab order,
// click handler).
#pragma once

#include <QString>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "FormDescription.h"

class QObject;
class QWidget;
class TForm;

using ComponentFactory = std::function<QObject*(QWidget* owner)>;

// Makes a class known to the form reader by its class name.
void RegisterComponentClass(const QString& className, ComponentFactory factory);

template <class... T>
void RegisterComponentClasses() {
  (RegisterComponentClass(QString::fromLatin1(T::staticMetaObject.className()),
                          [](QWidget* owner) -> QObject* { return new T(owner); }),
   ...);
}

class FormReader {
 public:
  explicit FormReader(TForm& form);
  // Raises EFormError on an unknown class or property or a value of the wrong kind.
  void Read(const FormObject& description);

 private:
  QObject* Create(const FormObject& description);
  void Apply(QObject* target, const FormProperty& property);
  bool ApplyCommon(QWidget* widget, const QString& name, const FormProperty& property);
  [[noreturn]] void Fail(const FormProperty& property, const QString& what) const;

  TForm& FForm;
  QString FObjectName;
  std::vector<std::pair<int, QWidget*>> FTabOrder;
};
