/*
 * Builds a form from a parsed description by looking classes up in a registry of factories and
 * properties up in Qt's meta-object system. Read drives the work: it applies the form's own
 * properties, then creates, fills and binds one component after another, and last chains the tab
 * order and ends the loading state. Apply resolves dotted names by recursion, converts a value to
 * the type of the property, and falls back to ApplyCommon for names the widget does not publish.
 * FObjectName follows along so that Fail can name the place. Read does not empty FTabOrder, so a
 * reader serves for one description.
 */
#include "FormReader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QWidget>
#include <algorithm>
#include <map>

#include "Color.h"
#include "Component.h"
#include "ErrorReport.h"
#include "Events.h"
#include "Exceptions.h"
#include "WidgetFont.h"

namespace {

// The map is built on the first call, so classes can be registered from static initialisers
// whatever order those run in.
std::map<QString, ComponentFactory>& Registry() {
  static std::map<QString, ComponentFactory> registry;
  return registry;
}

// A cast across to a second base class: null for plain Qt widgets, which have no loading state.
TComponentState* StateOf(QObject* object) { return dynamic_cast<TComponentState*>(object); }

}  // namespace

void RegisterComponentClass(const QString& className, ComponentFactory factory) {
  // Registering a name again replaces its earlier factory.
  Registry()[className] = std::move(factory);
}

FormReader::FormReader(ReadableForm& form) : FForm(form) {}

void FormReader::Fail(const FormProperty& property, const QString& what) const {
  // FObjectName may already include a part: for Font.Style of EnableCl it is "EnableCl.Font" and
  // property.name is "Style".
  throw EFormError(QStringLiteral("%1.%2.%3 (line %4): %5")
                       .arg(FForm.metaObject()->className(), FObjectName, property.name)
                       .arg(property.line)
                       .arg(what));
}

QObject* FormReader::Create(const FormObject& description) {
  const auto factory = Registry().find(description.className);
  if (factory == Registry().end()) {
    throw EFormError(QStringLiteral("%1 (line %2): unknown class %3")
                         .arg(description.name)
                         .arg(description.line)
                         .arg(description.className));
  }
  // The factory gets the form as the owner, whichever component is being made.
  QObject* component = factory->second(&FForm);
  component->setObjectName(description.name);
  return component;
}

void FormReader::Read(const FormObject& description) {
  std::vector<TComponentState*> loaded;
  // Loading begins before the first property is applied and ends only after all components are
  // bound and the tab order is set.
  FForm.BeginLoading();
  FForm.setObjectName(description.name);
  FObjectName = description.name;
  for (const FormProperty& property : description.properties) Apply(&FForm, property);

  for (const FormObject& child : description.children) {
    if (!child.children.empty()) {
      throw EFormError(
          QStringLiteral("%1 (line %2): components do not nest").arg(child.name).arg(child.line));
    }
    QObject* component = Create(child);
    if (TComponentState* state = StateOf(component)) {
      state->BeginLoading();
      loaded.push_back(state);
    }
    FObjectName = child.name;
    for (const FormProperty& property : child.properties) Apply(component, property);
    // Binding comes after the properties, so a handler that ran while they are applied would not
    // yet find this component in its field.
    if (!FForm.BindField(child.name, component)) {
      throw EFormError(QStringLiteral("%1 (line %2): not a %3 field of the form")
                           .arg(child.name)
                           .arg(child.line)
                           .arg(child.className));
    }
  }

  // A stable sort keeps controls with equal TabOrder in the order they are written.
  std::stable_sort(FTabOrder.begin(), FTabOrder.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // setTabOrder places its second widget behind its first, so the pairs must be linked from front
  // to back: orders 2, 0, 1 become the links 0 to 1 and 1 to 2.
  for (std::size_t i = 1; i < FTabOrder.size(); ++i) {
    QWidget::setTabOrder(FTabOrder[i - 1].second, FTabOrder[i].second);
  }
  std::vector<QWidget*> tabControls;
  for (const auto& [order, control] : FTabOrder) tabControls.push_back(control);
  FForm.SetTabControls(tabControls);
  // Components finish loading in the order they were created, and the form last, when its
  // components are complete.
  for (TComponentState* state : loaded) state->EndLoading();
  FForm.EndLoading();
}

void FormReader::Apply(QObject* target, const FormProperty& property) {
  const FormValue& value = property.value;
  const qsizetype dot = property.name.indexOf(u'.');
  // "Font.Color" is split into the part "Font" and the rest "Color", which is applied to that
  // part; longer paths recurse again. A published property of that name goes before the font of a
  // plain widget.
  if (dot > 0) {
    const QString head = property.name.left(dot);
    QObject* part = nullptr;
    if (target->metaObject()->indexOfProperty(head.toLatin1().constData()) >= 0) {
      part = qvariant_cast<QObject*>(target->property(head.toLatin1().constData()));
    } else if (auto* widget = qobject_cast<QWidget*>(target); widget && head == u"Font") {
      part = WidgetFont(widget);
    }
    if (part == nullptr) Fail(property, QStringLiteral("no such part"));
    FormProperty rest = property;
    rest.name = property.name.mid(dot + 1);
    const QString objectName = FObjectName;
    // Extended only for the nested call, so that an error inside it names the whole path.
    FObjectName += u'.' + head;
    Apply(part, rest);
    FObjectName = objectName;
    return;
  }

  const QMetaObject* meta = target->metaObject();
  const int index = meta->indexOfProperty(property.name.toLatin1().constData());
  // Published properties win. The form's Left goes through its own setter, while a plain check box
  // has no property spelled so and takes the common one.
  if (index < 0) {
    auto* widget = qobject_cast<QWidget*>(target);
    if (widget == nullptr || !ApplyCommon(widget, property.name, property)) {
      Fail(property, QStringLiteral("unknown property"));
    }
    return;
  }
  const QMetaProperty metaProperty = meta->property(index);
  QVariant written;
  if (metaProperty.isEnumType()) {
    const QMetaEnum enumerator = metaProperty.enumerator();
    bool ok = false;
    int number = 0;
    if (metaProperty.isFlagType() && value.kind == FormValue::Set) {
      // keysToValue wants the names joined by '|': [biSystemMenu, biMinimize] becomes 1 | 2 = 3.
      // An empty set skips the lookup and stands for 0.
      number = value.items.isEmpty()
                   ? 0
                   : enumerator.keysToValue(value.items.join(u'|').toLatin1().constData(), &ok);
      ok = ok || value.items.isEmpty();
    } else if (value.kind == FormValue::Ident) {
      number = enumerator.keyToValue(value.text.toLatin1().constData(), &ok);
    }
    if (!ok) Fail(property, QStringLiteral("not a value of %1").arg(enumerator.name()));
    written = number;
  } else {
    switch (metaProperty.metaType().id()) {
      case QMetaType::Bool:
        if (value.kind != FormValue::Ident ||
            (value.text.compare(u"True", Qt::CaseInsensitive) != 0 &&
             value.text.compare(u"False", Qt::CaseInsensitive) != 0)) {
          Fail(property, QStringLiteral("True or False expected"));
        }
        written = value.text.compare(u"True", Qt::CaseInsensitive) == 0;
        break;
      case QMetaType::Int:
      case QMetaType::Short:
      case QMetaType::UShort:
      case QMetaType::UInt:
      case QMetaType::UChar:
      case QMetaType::LongLong: {
        // Colour names are accepted for each of these integer types, since a colour property is an
        // integer to Qt as well.
        TColor color = 0;
        if (value.kind == FormValue::Integer) {
          written = value.integer;
        } else if (value.kind == FormValue::Ident && IdentToColor(value.text, color)) {
          written = color;
        } else {
          Fail(property, QStringLiteral("number expected"));
        }
        break;
      }
      case QMetaType::QString:
        if (value.kind != FormValue::Text) Fail(property, QStringLiteral("text expected"));
        written = value.text;
        break;
      case QMetaType::QStringList:
        if (value.kind != FormValue::List) Fail(property, QStringLiteral("list expected"));
        written = value.items;
        break;
      default:
        // Ids of these event types are assigned at run time, so they cannot be case labels and are
        // compared here.
        if (metaProperty.metaType() == QMetaType::fromType<TNotifyEvent>() ||
            metaProperty.metaType() == QMetaType::fromType<TMouseEvent>()) {
          const QVariant handler = FForm.FindMethod(value.text);
          if (value.kind != FormValue::Ident || !handler.isValid()) {
            Fail(property, QStringLiteral("the form has no handler %1").arg(value.text));
          }
          // A mouse handler has other parameters than a notify handler, so the types must be the
          // same; nothing is converted.
          if (handler.metaType() != metaProperty.metaType()) {
            Fail(property, QStringLiteral("%1 does not fit this event").arg(value.text));
          }
          written = handler;
          break;
        }
        Fail(property, QStringLiteral("cannot be stored"));
    }
  }
  // write converts the number to the property's own type, and returns false for a read-only
  // property or a value it cannot convert.
  if (!metaProperty.write(target, written)) Fail(property, QStringLiteral("value not accepted"));
}

bool FormReader::ApplyCommon(QWidget* widget, const QString& name, const FormProperty& property) {
  const FormValue& value = property.value;
  // Called only in the branch whose name matched, so a value of another kind raises an error just
  // where a number is needed.
  const auto integer = [&] {
    if (value.kind != FormValue::Integer) Fail(property, QStringLiteral("number expected"));
    return int(value.integer);
  };
  if (name == u"Left") {
    // The other coordinate is read back from the widget, so Left and Top may come in either order,
    // as may Width and Height.
    widget->move(integer(), widget->y());
  } else if (name == u"Top") {
    widget->move(widget->x(), integer());
  } else if (name == u"Width") {
    widget->resize(integer(), widget->height());
  } else if (name == u"Height") {
    widget->resize(widget->width(), integer());
  } else if (name == u"TabOrder") {
    // Only noted here, because the controls that come before or after this one may not exist yet;
    // Read links them at the end.
    FTabOrder.emplace_back(integer(), widget);
  } else if (name == u"Color") {
    TColor color = 0;
    if (value.kind == FormValue::Integer) {
      color = TColor(value.integer);
    } else if (value.kind != FormValue::Ident || !IdentToColor(value.text, color)) {
      Fail(property, QStringLiteral("colour expected"));
    }
    ApplyColorToWidget(color, widget);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && name == u"Items") {
    if (value.kind != FormValue::List) Fail(property, QStringLiteral("list expected"));
    combo->clear();
    combo->addItems(value.items);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget); button && name == u"OnClick") {
    const QVariant handler = FForm.FindMethod(value.text);
    // An invalid variant has an invalid type, so this one test refuses both a missing handler and
    // one with other parameters.
    if (handler.metaType() != QMetaType::fromType<TNotifyEvent>()) {
      Fail(property, QStringLiteral("the form has no handler %1").arg(value.text));
    }
    const TNotifyEvent onClick = handler.value<TNotifyEvent>();
    // The button is also the context object, so the connection ends with it. The lambda holds its
    // own copy of the handler and passes the button as the sender.
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [button, onClick] { CallGuarded([&] { onClick(button); }); });
  } else {
    // Tells Apply that the name is unknown, and Apply raises the error.
    return false;
  }
  return true;
}
