// Creates a form's components from its description and applies their stored settings in the order
// written. Our own components publish their settings as Qt properties; plain Qt widgets take their
// own Qt properties by name, plus a few that every control has (bounds, colour, font, tab order,
// click handler).
#pragma once

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "Component.h"
#include "FormDescription.h"

using ComponentFactory = std::function<QObject*(QWidget* owner)>;

// Makes a class known to the form reader by its class name.
void RegisterComponentClass(const QString& className, ComponentFactory factory);

template <class... T>
void RegisterComponentClasses() {
  (RegisterComponentClass(QString::fromLatin1(T::staticMetaObject.className()),
                          [](QWidget* owner) -> QObject* { return new T(owner); }),
   ...);
}

// The window the reader fills, as the reader sees it: a widget with a loading state that publishes
// fields, handlers and a tab order.
class ReadableForm : public QWidget, public TComponentState {
 public:
  using QWidget::QWidget;

  virtual QVariant FindMethod(const QString& name) const = 0;
  virtual bool BindField(const QString& name, QObject* component) = 0;
  virtual void SetTabControls(const std::vector<QWidget*>& controls) = 0;
};

class FormReader {
 public:
  explicit FormReader(ReadableForm& form);
  // Raises EFormError on an unknown class or property or a value of the wrong kind.
  void Read(const FormObject& description);

 private:
  QObject* Create(const FormObject& description);
  void Apply(QObject* target, const FormProperty& property);
  bool ApplyCommon(QWidget* widget, const QString& name, const FormProperty& property);
  [[noreturn]] void Fail(const FormProperty& property, const QString& what) const;

  ReadableForm& FForm;
  QString FObjectName;
  std::vector<std::pair<int, QWidget*>> FTabOrder;
};
